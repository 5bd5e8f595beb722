// Tokeniser, rejection rules and recursive-descent parser of the arithmetic.
#include "core/records/evaluateExpression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/textScan.h"

namespace tevro {

namespace {

// Turns typed text into a number in stages: full-width characters and unusual spaces become ASCII,
// the text is split into tokens, some forms are refused, and a recursive-descent parser computes
// the value while it reads. evaluateExpression falls back to the leading number when other
// characters are present, while evaluateMetricExpression accepts only real expressions and
// computes in millimetres. The tokeniser and the parser report failure as false, which the outer
// functions turn into not-a-number or an empty optional.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

bool isArithmeticChar(char c) {
    return isDigit(c) || isOperator(c) || c == '.' || c == '(' || c == ')' || c == ' ';
}

// Of the white space only the plain space passes, so the text has to go through `prepared` first.
bool holdsOnlyArithmetic(std::string_view text) {
    for (char c : text) {
        if (!isArithmeticChar(c)) {
            return false;
        }
    }
    return true;
}

// Decodes one UTF-8 code point at `i`; invalid bytes come back as themselves.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Checks the bounds before the bit pattern 10xxxxxx, so a sequence cut off at the end of the
    // text is not read past it.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto byte = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
    // Three-byte form: the full-width plus is EF BC 8B, which gives 0xF000 + 0xF00 + 0x0B =
    // U+FF0B.
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
        length = 3;
        return (static_cast<char32_t>(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
    }
    if (b0 >= 0xC0 && b0 < 0xE0 && cont(1)) {
        length = 2;
        return (static_cast<char32_t>(b0 & 0x1F) << 6) | byte(1);
    }
    // Anything that fits neither form above advances by one byte, which keeps the callers' loops
    // moving over broken text.
    length = 1;
    return b0;
}

// The range stops at U+200A, so the zero-width space U+200B does not count, while the byte order
// mark U+FEFF does.
bool isSpaceCodePoint(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

enum class TokenKind { Number, Plus, Minus, Times, Divide, Open, Close };

struct Token {
    TokenKind kind;
    // Read for Number tokens only; the other kinds leave it at 0.
    double value = 0;
};

// A run of digits and points: "5", "5.", "5.25", ".5"; no second point and no
// leading zero before another digit.
bool parseNumberRun(std::string_view run, double& value) {
    std::size_t points = 0;
    for (char c : run) {
        points += c == '.';
    }
    if (points > 1 || run == ".") {
        return false;
    }
    // Refuses "05" and "00" but lets "0" and "0.5" through.
    if (run.size() >= 2 && run[0] == '0' && isDigit(run[1])) {
        return false;
    }
    // from_chars ignores the locale, so the point is the decimal sign everywhere. The whole run
    // must be used up, and a value beyond the range of double is an error.
    const auto result = std::from_chars(run.data(), run.data() + run.size(), value);
    return result.ec == std::errc() && result.ptr == run.data() + run.size();
}

// Spaces only separate tokens: "1 2" gives two numbers here, and the parser then refuses the
// second as a leftover.
bool tokenize(std::string_view text, std::vector<Token>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (isDigit(c) || c == '.') {
            // Takes the longest run, so "1.2.3" is judged, and refused, as one number instead of
            // being split into two.
            std::size_t end = i;
            while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
                ++end;
            }
            Token t{TokenKind::Number};
            if (!parseNumberRun(text.substr(i, end - i), t.value)) {
                return false;
            }
            out.push_back(t);
            i = end;
            continue;
        }
        switch (c) {
            case '+':
                out.push_back({TokenKind::Plus});
                break;
            case '-':
                out.push_back({TokenKind::Minus});
                break;
            case '*':
                out.push_back({TokenKind::Times});
                break;
            case '/':
                out.push_back({TokenKind::Divide});
                break;
            case '(':
                out.push_back({TokenKind::Open});
                break;
            case ')':
                out.push_back({TokenKind::Close});
                break;
            default:
                return false;
        }
        ++i;
    }
    return true;
}

bool isOperatorToken(const Token& t) {
    return t.kind == TokenKind::Plus || t.kind == TokenKind::Minus || t.kind == TokenKind::Times ||
           t.kind == TokenKind::Divide;
}

bool isMultiplicative(const Token& t) {
    return t.kind == TokenKind::Times || t.kind == TokenKind::Divide;
}

// The forms refused before parsing: a trailing operator, "**", "*/", "+*", "-/"
// and the like (spaces between them or not), "++" and "--" written together.
bool rejectedForm(std::string_view text, const std::vector<Token>& tokens) {
    // Looks at the text because tokens no longer show spacing: "5--3" is refused, while "5 - -3"
    // goes on to the parser and gives 8.
    if (text.find("++") != std::string_view::npos || text.find("--") != std::string_view::npos) {
        return true;
    }
    if (!tokens.empty() && isOperatorToken(tokens.back())) {
        return true;
    }
    // Plus or minus after an operator is a sign and passes, as in "2*-3". A "*" right after "(" is
    // not caught here; the parser refuses it for want of a factor.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (isOperatorToken(tokens[i - 1]) && isMultiplicative(tokens[i])) {
            return true;
        }
    }
    return false;
}

// One method per level of precedence: expression adds, term multiplies, factor takes signs,
// primary takes numbers and parentheses. Each one moves `_at` past what it has used. The token
// list is held by reference and must outlive the parser, and `_at` is not reset, so one parser
// serves one parse.
class Parser {
  public:
    explicit Parser(const std::vector<Token>& tokens) : _tokens(tokens) {}

    bool parse(double& result) {
        if (!expression(result, 0)) {
            return false;
        }
        // Leftover tokens mean failure, as with the stray ")" in "2)".
        return _at == _tokens.size();
    }

  private:
    bool peek(TokenKind kind) const { return _at < _tokens.size() && _tokens[_at].kind == kind; }

    bool expression(double& value, int depth) {
        if (!term(value, depth)) {
            return false;
        }
        // Looping instead of recursing on the right makes equal operators group from the left:
        // "10-4-3" is 6-3 = 3, not 10-1 = 9.
        while (peek(TokenKind::Plus) || peek(TokenKind::Minus)) {
            const bool plus = _tokens[_at++].kind == TokenKind::Plus;
            double rhs = 0;
            if (!term(rhs, depth)) {
                return false;
            }
            value = plus ? value + rhs : value - rhs;
        }
        return true;
    }

    bool term(double& value, int depth) {
        if (!factor(value, depth)) {
            return false;
        }
        // Groups from the left too, so "12/4*3" is 9. Dividing by zero is not stopped here: 5/0
        // becomes infinity, which evaluateArithmetic rejects.
        while (peek(TokenKind::Times) || peek(TokenKind::Divide)) {
            const bool times = _tokens[_at++].kind == TokenKind::Times;
            double rhs = 0;
            if (!factor(rhs, depth)) {
                return false;
            }
            value = times ? value * rhs : value / rhs;
        }
        return true;
    }

    bool factor(double& value, int depth) {
        // Signs and parentheses each add a level, so this bounds the recursion, and with it the
        // stack, for texts made of long runs of "(" or signs.
        if (depth > MAX_EXPRESSION_DEPTH) {
            return false;
        }
        if (peek(TokenKind::Plus) || peek(TokenKind::Minus)) {
            const bool minus = _tokens[_at++].kind == TokenKind::Minus;
            // Calls itself so that signs can follow each other: "2*-+3" gives 2 * -3 = -6.
            if (!factor(value, depth + 1)) {
                return false;
            }
            value = minus ? -value : value;
            return true;
        }
        return primary(value, depth);
    }

    bool primary(double& value, int depth) {
        if (peek(TokenKind::Number)) {
            value = _tokens[_at++].value;
            return true;
        }
        if (peek(TokenKind::Open)) {
            ++_at;
            // An empty "()" fails inside expression, and a missing ")" fails at the peek.
            if (!expression(value, depth + 1) || !peek(TokenKind::Close)) {
                return false;
            }
            ++_at;
            return true;
        }
        return false;
    }

    const std::vector<Token>& _tokens;
    std::size_t _at = 0;
};

// Tokens, the current value in front of a leading operator, rejections, grammar.
double evaluateArithmetic(std::string_view text, double current) {
    std::vector<Token> tokens;
    if (!tokenize(text, tokens) || tokens.empty()) {
        return NOT_A_NUMBER;
    }
    // Applies to plus and minus as well: with a current value of 50, "*2" gives 100 and "-5" gives
    // 45, not -5.
    if (isOperatorToken(tokens.front())) {
        tokens.insert(tokens.begin(), Token{TokenKind::Number, current});
    }
    if (rejectedForm(text, tokens)) {
        return NOT_A_NUMBER;
    }
    double result = 0;
    // The finite check catches overflow and division by zero, which the parser itself lets pass.
    if (!Parser(tokens).parse(result) || !std::isfinite(result)) {
        return NOT_A_NUMBER;
    }
    return result;
}

// The decimal number at the start of a text, as "12mm" gives 12.
double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus. Here it
    // belongs to the number: "-12mm" gives -12 whatever the current value is.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    i += decimalLength(text.substr(start));
    if (i == start) {
        return NOT_A_NUMBER;
    }
    std::string number(text.substr(start, i - start));
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value)) {
        return NOT_A_NUMBER;
    }
    return negative ? -value : value;
}

std::string prepared(std::string_view text) {
    return trimSpaces(asciiSpaces(normalizeFullWidth(text)));
}

}  // namespace

std::string normalizeFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        // The full-width forms lie 0xFEE0 above their ASCII partners: U+FF15 minus 0xFEE0 is 0x35,
        // the digit 5.
        if (c >= 0xFF10 && c <= 0xFF19) {
            out.push_back(static_cast<char>(c - 0xFEE0));
        } else if (c == 0xFF0B || c == 0xFF0D || c == 0xFF0A || c == 0xFF0F || c == 0xFF0E ||
                   c == 0xFF08 || c == 0xFF09) {
            out.push_back(static_cast<char>(c - 0xFEE0));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string asciiSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        if (isSpaceCodePoint(c)) {
            out.push_back(' ');
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string trimSpaces(std::string_view text) {
    const std::string spaced = asciiSpaces(text);
    const auto first = spaced.find_first_not_of(' ');
    // A text of nothing but spaces gives an empty string, which both evaluators refuse.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = spaced.find_last_not_of(' ');
    return spaced.substr(first, last - first + 1);
}

double evaluateExpression(std::string_view raw, double current) {
    // Sizes are in bytes and a full-width character takes three, so the raw text may be four times
    // longer: 400 full-width digits are 1200 bytes here and 400 once prepared. The strict limit
    // follows on the prepared text.
    if (raw.size() > MAX_EXPRESSION_LENGTH * 4) {
        return NOT_A_NUMBER;
    }
    const std::string text = prepared(raw);
    if (text.empty() || text.size() > MAX_EXPRESSION_LENGTH) {
        return NOT_A_NUMBER;
    }
    if (!holdsOnlyArithmetic(text)) {
        return leadingNumber(text);
    }
    return evaluateArithmetic(text, current);
}

std::optional<double> evaluateMetricExpression(std::string_view raw, double currentMetres,
                                               UnitSystem system) {
    if (system != UnitSystem::Metric || raw.size() > MAX_EXPRESSION_LENGTH * 4) {
        return std::nullopt;
    }
    const std::string text = prepared(raw);
    if (text.empty() || text.size() > MAX_EXPRESSION_LENGTH || !holdsOnlyArithmetic(text)) {
        return std::nullopt;
    }
    // A leading operator makes an expression because it works on the current value: "-5" at 0.3 m
    // is 300 - 5 = 295 mm, returned as 0.295.
    bool expression = isOperator(text.front());
    for (std::size_t i = 0; i < text.size() && !expression; ++i) {
        const char c = text[i];
        if (c == '*' || c == '/' || c == '(' || c == ')') {
            expression = true;
        } else if (isDigit(c)) {
            // A plus or minus counts once it follows a digit, spaces allowed: the last 0 of "300 +
            // 20" settles it, while "300" runs through without a match.
            std::size_t j = i + 1;
            while (j < text.size() && text[j] == ' ') {
                ++j;
            }
            expression = j < text.size() && (text[j] == '+' || text[j] == '-');
        }
    }
    if (!expression) {
        return std::nullopt;
    }
    const double mm = evaluateArithmetic(text, currentMetres * 1000);
    if (std::isnan(mm)) {
        return std::nullopt;
    }
    return mm / 1000;
}

}  // namespace tevro
