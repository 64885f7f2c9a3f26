// Calendar-date helpers.
#include "db/dates.h"

#include <gtest/gtest.h>

TEST(Dates, Placeholder) { EXPECT_EQ(kwintar::db::isoDateUtc(0), "1970-01-01"); }
