// @file String tables: LoadString over the table a module registered, in code page 1251.
#include "platform/sys/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTables, LoadStringCopiesCutsAndTerminatesAsWindowsDoes) {
  const TStringResource table[] = {{1, "Likoton"}, {126, "Эталон"}, {5, ""}};
  RegisterStringTable(1, table);
  char buffer[16];
  EXPECT_EQ(LoadString(1, 1, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Likoton");
  EXPECT_EQ(LoadString(1, 126, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "\xDD\xF2\xE0\xEB\xEE\xED"); // code page 1251
  EXPECT_EQ(LoadString(1, 1, buffer, 4), 3);        // cut, terminated
  EXPECT_STREQ(buffer, "Lik");
  EXPECT_EQ(LoadString(1, 2, buffer, sizeof buffer), 0); // a missing string leaves the buffer empty
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(1, 5, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(2, 1, buffer, sizeof buffer), 0); // another module has no table
  buffer[0] = 'x';
  EXPECT_EQ(LoadString(1, 1, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'x');
  RegisterStringTable(1, {});
  EXPECT_EQ(LoadString(1, 1, buffer, sizeof buffer), 0);
}

} // namespace
