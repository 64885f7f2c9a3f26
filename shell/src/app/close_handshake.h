// The close handshake: every way of closing the program goes through one decision, so that the
// page can save its database before the process ends.
#pragma once

#include <atomic>
#include <functional>

namespace kwintar::app {

inline constexpr char kCloseRequestedEvent[] = "kwintar://close-requested";
inline constexpr int kCloseTimeoutSeconds = 5;

class CloseHandshake {
 public:
  struct Effects {
    // Announces the close to the page; false when the event cannot be sent.
    std::function<bool()> emitCloseRequested;
    // Starts the fallback that calls timerElapsed() after kCloseTimeoutSeconds; throws when it
    // cannot be started.
    std::function<void(CloseHandshake&)> startTimer;
    // Asks the event loop to end the process with `code`; callable from any thread.
    std::function<void(int)> requestExit;
  };

  explicit CloseHandshake(Effects effects) : effects_(std::move(effects)) {}
  CloseHandshake(const CloseHandshake&) = delete;
  CloseHandshake& operator=(const CloseHandshake&) = delete;

  // True: the close or exit in progress may go on. False: hold it. The first request announces
  // the close to the page and starts the timer; later ones are swallowed until the exit is
  // allowed, after which every request proceeds.
  bool requestClose();
  // The page has saved (command quit_app), or nobody answered in time: allow the exit, end with 0.
  void quitApp();
  void timerElapsed() { quitApp(); }
  // The page could not be reached after the event went out: nothing to wait for.
  void announceFailed() { quitApp(); }
  // The menu's Quit item: goes through requestClose and, when that proceeds, exits with 0.
  void quitItemActivated();

  bool closeRequested() const { return closeRequested_.load(); }
  bool exitAllowed() const { return exitAllowed_.load(); }

 private:
  Effects effects_;
  std::atomic<bool> closeRequested_{false};
  std::atomic<bool> exitAllowed_{false};
};

}  // namespace kwintar::app
