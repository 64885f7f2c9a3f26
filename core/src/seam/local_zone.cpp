// Local calendar dates in the page's time zone.
#include "seam/local_zone.h"

#include <ctime>

#include "domain/calendar.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's local calendar date of whole seconds since the epoch, packed as
// (year + 300000) * 10000 + month * 100 + day (positive for every JavaScript date). One Date read
// in place of Emscripten's localtime_r, which builds four Dates and calls into the time zone
// set-up every time, and whose 32-bit time_t cuts instants beyond 2038.
EM_JS(double, kwintar_local_date, (double seconds), {
  var date = new Date(seconds * 1000);
  return (date.getFullYear() + 300000) * 10000 + (date.getMonth() + 1) * 100 + date.getDate();
});
#endif

namespace kwintar::seam {

std::string localDateOfInstant(std::int64_t epochMs) {
  if (!domain::isEpochMs(epochMs)) throw domain::InvalidTimeValue();
  // Whole seconds toward earlier instants, as a JavaScript Date reads a fraction.
  std::int64_t seconds = epochMs / 1000;
  if (epochMs % 1000 < 0) --seconds;
#ifdef __EMSCRIPTEN__
  const auto packed = static_cast<std::int64_t>(kwintar_local_date(static_cast<double>(seconds)));
  return domain::formatCalendarDate({packed / 10000 - 300000, static_cast<int>(packed / 100 % 100),
                                     static_cast<int>(packed % 100)});
#else
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    return domain::formatCalendarDate(domain::civilFromEpochMs(epochMs));
  }
  return domain::formatCalendarDate(
      {static_cast<std::int64_t>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday});
#endif
}

}  // namespace kwintar::seam
