// The integer expressions of action-script parameters and of the composite wizard's SET values:
// "[aw/2]", "[xmax-xmin+gap]". Four operators, no parentheses: "*" and "/" bind tighter than
// "+" and "-", and evaluation runs strictly left to right ([12/2*3] is 18). Intermediate values
// are doubles; the result is rounded (halves to even) and its low 16 bits are the signed value,
// so results wrap ([300*300] is 24,464).
//
// Quirks kept on purpose, because scripts rely on them: "+" and "-" split the text wherever they
// stand, also after "*" or "/" ([2*-3] is 2* minus 3, that is -1); an operator at the very end
// is ignored ([7-] is 7); a factor is a number with blanks around it allowed, or a variable name
// exactly as written, so [xmin * 2] fails on the name "xmin " while [2 * 3] works.
//
// Errors never raise: each level reports an error code and the value 0. A division by zero is
// detected before dividing, and a result that is not finite or lies outside the 64-bit range of
// the rounding is a failed division too. Numbers are read locale-independently ("." always).
#pragma once

#include <cstdint>
#include <string_view>

// The variables of action scripts, in their order.
struct Tactionvars {
  std::int16_t xmin, xmax, ymin, ymax;  // bounds of the current target record
  std::int16_t p1, p2;                  // its origin and advance lines
  std::int16_t em, xheight, caps;       // units per em, x height and cap height of the font
  std::int16_t f[10];                   // F0..F9, free for the scripts
  std::int16_t gap;                     // GAP, set by SET GAP
};
extern Tactionvars actionvars;

// Error codes of the evaluator.
enum Texprerror : std::uint8_t {
  exprok = 0,
  exprunknown = 1,   // unknown variable, or a random-number name without a whole number
  exprempty = 2,     // empty expression or empty term
  exprdivision = 5,  // division by zero, or a result no integer can hold
};

// The expression (without its brackets) as a signed 16-bit value; 0 on an error.
std::int16_t evalexpr(std::string_view text, std::uint8_t &error);
// A sum of terms, a product of factors, one number or variable.
double evalsum(std::string_view text, std::uint8_t &error);
double evalproduct(std::string_view text, std::uint8_t &error);
double evalfactor(std::string_view text, std::uint8_t &error);

// A variable by name, compared without regard to the case of a..z and not trimmed: gap, xmin,
// xmax, ymin, ymax, p1, p2, em, xheight, caps, f0..f9, and the derived rsb (p2 - xmax), lsb
// (xmin - p1) and aw (p2 - p1), cut to 16 bits. "rand" followed by a whole number n (0..65535,
// blanks before it allowed) draws an integer from 0 to n - 1 (0 when n is 0).
std::int16_t getvarvalue(std::string_view name, std::uint8_t &error);
// Equal after upper-casing a..z.
bool samevarname(std::string_view a, std::string_view b);

// The random source of "rand": seeded from the system at start-up; tests fix the seed.
void seedactionrandom(std::uint64_t seed);

// Start-up state: every variable 0, the random source seeded anew.
void resetexpressionstate();
