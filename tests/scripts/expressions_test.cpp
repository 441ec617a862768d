// The expression evaluator of action scripts: one table of expressions with their values and
// error codes (precedence, strict left-to-right order, the splitting quirks, halves to even,
// 16-bit wrapping, division by zero and values no integer holds), variables and random numbers,
// and number text in a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "scripts/expressions.h"
#include "testsupport.h"

namespace {

struct Expr {
  const char *text;
  std::int16_t value;
  std::uint8_t error;
};

// XMIN 30, XMAX 530, YMIN -10, YMAX 700, P1 0, P2 501, em 1000, F0 0, F1 7, GAP 50.
void samplevars() {
  actionvars = Tactionvars{};
  actionvars.xmin = 30;
  actionvars.xmax = 530;
  actionvars.ymin = -10;
  actionvars.ymax = 700;
  actionvars.p1 = 0;
  actionvars.p2 = 501;
  actionvars.em = 1000;
  actionvars.xheight = 480;
  actionvars.caps = 690;
  actionvars.f[1] = 7;
  actionvars.gap = 50;
}

class Expressions : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    samplevars();
  }
  void TearDown() override { resetallstate(); }
};

void expectall(const std::vector<Expr> &cases) {
  for (const Expr &c : cases) {
    std::uint8_t error = 99;
    const std::int16_t v = evalexpr(c.text, error);
    EXPECT_EQ(int(error), int(c.error)) << "[" << c.text << "]";
    EXPECT_EQ(v, c.value) << "[" << c.text << "]";
  }
}

}  // namespace

TEST_F(Expressions, ValuesAndErrors) {
  expectall({
      // Variables, derived values, case.
      {"aw/2", 250, exprok},  // 250.5 to the even 250
      {"xmax-xmin+gap", 550, exprok},
      {"XMIN", 30, exprok},
      {"Caps+xHeight", 1170, exprok},
      {"rsb", -29, exprok},
      {"lsb", 30, exprok},
      {"em/f1", 143, exprok},
      {"f9", 0, exprok},
      {"ymin*ymax", -7000, exprok},
      // Precedence and strict left to right.
      {"2+3*4", 14, exprok},
      {"12/2*3", 18, exprok},
      {"2*3/4", 2, exprok},  // 1.5 to the even 2
      {"10-2-3", 5, exprok},
      {"-xmin+10", -20, exprok},
      // "+" and "-" split everywhere; an operator at the end is ignored.
      {"2*-3", -1, exprok},
      {"2*+3", 5, exprok},
      {"7-", 7, exprok},
      {"6*", 6, exprok},
      {"-", 0, exprok},
      // Empty terms.
      {"", 0, exprempty},
      {"   ", 0, exprempty},
      {"+5", 0, exprempty},
      {"5--3", 0, exprempty},
      {"5+ -3", 0, exprempty},
      // Blanks: numbers may carry them, names may not.
      {"2 * 3", 6, exprok},
      {" xmin*2 ", 60, exprok},
      {"xmin * 2", 0, exprunknown},
      {"*6", 0, exprunknown},
      {"1e5", 0, exprunknown},
      {"1.2.3", 0, exprunknown},
      {"foo", 0, exprunknown},
      // Decimal numbers and rounding, halves to even.
      {"2.5*2", 5, exprok},
      {".5*5", 2, exprok},
      {"5./2", 2, exprok},
      {"7/2", 4, exprok},
      {"0-5/2", -2, exprok},
      {"0.49999", 0, exprok},
      // 16-bit wrapping.
      {"300*300", 24464, exprok},
      {"200*200", -25536, exprok},
      {"40000", -25536, exprok},
      {"65536", 0, exprok},
      // Division by zero (a failed lookup divides by its 0 too), and values no integer holds.
      {"10/0", 0, exprdivision},
      {"10/f0", 0, exprdivision},
      {"0/0", 0, exprdivision},
      {"10/0.0", 0, exprdivision},
      {"10/foo", 0, exprdivision},
      {"9999999999*9999999999", 0, exprdivision},
      {"99999999999999999999", 0, exprdivision},
      {"9223372036854775807*2-1", 0, exprdivision},
  });
  // Values too large for a double.
  expectall({{std::string(400, '9').c_str(), 0, exprdivision}});
  expectall({{(std::string(400, '9') + "-" + std::string(400, '9')).c_str(), 0, exprdivision}});
}

TEST_F(Expressions, DerivedValuesWrap) {
  actionvars.p1 = -30000;
  actionvars.p2 = 30000;
  std::uint8_t error = 9;
  EXPECT_EQ(getvarvalue("aw", error), -5536);
  EXPECT_EQ(error, exprok);
  EXPECT_EQ(getvarvalue(" aw", error), 0);  // names are not trimmed
  EXPECT_EQ(error, exprunknown);
  EXPECT_TRUE(samevarname("xHeight", "XHEIGHT"));
  EXPECT_FALSE(samevarname("x\xe9", "X\xc9"));  // only a..z change case
}

TEST_F(Expressions, RandomNumbers) {
  seedactionrandom(7);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    std::uint8_t error = 9;
    const int v = evalexpr("rand6", error);
    ASSERT_EQ(error, exprok);
    ASSERT_TRUE(v >= 0 && v <= 5) << v;
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  // The same seed draws the same numbers.
  auto draws = [] {
    std::string s;
    std::uint8_t error = 0;
    for (int i = 0; i < 20; ++i) s += std::to_string(evalexpr("RAND 1000", error)) + " ";
    return s;
  };
  seedactionrandom(42);
  const std::string first = draws();
  seedactionrandom(42);
  EXPECT_EQ(draws(), first);
  expectall({
      {"rand0", 0, exprok},
      {"rand1*5", 0, exprok},
      {"rand", 0, exprunknown},
      {"randx", 0, exprunknown},
      {"rand6 *2", 0, exprunknown},  // a blank after the number
      {"rand70000", 0, exprunknown},
  });
  // A draw above 32,767 wraps like any value.
  std::uint8_t error = 0;
  seedactionrandom(1);
  bool negative = false;
  for (int i = 0; i < 50 && !negative; ++i) negative = evalexpr("rand65535", error) < 0;
  EXPECT_TRUE(negative);
}

TEST_F(Expressions, DecimalCommaLocaleChangesNothing) {
  DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "cannot build a decimal-comma locale";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  expectall({{"2.5*2", 5, exprok}, {"aw/2.5", 200, exprok}, {"2,5*2", 0, exprunknown}});
}
