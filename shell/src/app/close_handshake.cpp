// The close handshake's decisions; the effects (event, timer, exit) are given by the application.
#include "app/close_handshake.h"

namespace kwintar::app {

bool CloseHandshake::requestClose() {
  if (exitAllowed_.load()) return true;
  if (closeRequested_.exchange(true)) return false;
  if (!effects_.emitCloseRequested()) {
    exitAllowed_.store(true);
    return true;
  }
  effects_.startTimer(*this);
  return false;
}

void CloseHandshake::quitApp() {
  exitAllowed_.store(true);
  effects_.requestExit(0);
}

void CloseHandshake::quitItemActivated() {
  if (requestClose()) quitApp();
}

}  // namespace kwintar::app
