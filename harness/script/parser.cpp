// Method scripts in 4D's method-file form: one statement a line (a line
// ending in \ goes on on the next), control blocks closed by their End words.
// Operators are evaluated strictly from left to right, as 4D evaluates them;
// where that reading differs from the usual precedence (1+2*3) the parser
// asks for parentheses rather than guess. A chain of operators is one node
// read and evaluated in a loop, so no length of line can exhaust the stack.
#include "script/parser.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "script/error.h"

namespace harness::script {
namespace {

// Limits both the depth of expressions within a line and the depth of blocks within a file; each
// has its own counter.
constexpr int kMaxNesting = 200;

// Entries are in lower case because they are compared with token keys. The list works twice:
// LineNames uses it to join words such as `end if` into one name, and LineParser::name uses it to
// refuse a control word inside an expression.
const char* const kControlWords[] = {
    "if",
    "else",
    "end if",
    "for",
    "end for",
    "while",
    "end while",
    "case of",
    "end case",
    "repeat",
    "until",
    "for each",
    "end for each",
    "return",
    "break",
    "continue",
    "begin sql",
    "end sql",
    "use",
    "end use",
    "class constructor",
    "class extends",
    "function",
    "exposed function",
    "local function",
    "try",
    "catch",
    "end try",
};

// The lines that close a block (":" stands for a Case branch).
const char* const kClosers[] = {"else",     "end if",  "end for", "end while", "until", "end for each",
                                "end case", "end use", "catch",   "end try",   ":"};

// block() asks this only after trying its own closers, so a hit means that the line closes some
// outer block or nothing at all. `end sql` is not among them: statement() consumes it while
// skipping SQL, and a stray one is refused as a control word.
bool isCloser(const std::string& key) {
    for (const char* k : kClosers)
        if (key == k) return true;
    return false;
}

// The names the lexer joins: the caller's and the control words.
class LineNames : public NameSet {
public:
    explicit LineNames(const NameSet& names) : names_(names) {}
    bool hasSpacedName(const std::string& n) const override {
        // 4D's system variables of several words, which it writes without a token.
        static const char* const kSystemVariables[] = {"error method", "error line", "error formula"};
        for (const char* v : kSystemVariables)
            if (n == v) return true;
        // Control words come first, so they are joined even when the caller's names do not include
        // them.
        return isControlWord(n) || names_.hasSpacedName(n);
    }
    size_t longestSpacedName() const override { return std::max<size_t>(2, names_.longestSpacedName()); }
    std::string tokenName(char t, int32_t n, int32_t sub) const override { return names_.tokenName(t, n, sub); }
    int32_t tokenNumber(char t, const std::string& name, int32_t* sub) const override {
        return names_.tokenNumber(t, name, sub);
    }
    bool knowsName(const std::string& name) const override { return names_.knowsName(name); }

private:
    // Borrowed, not owned: a LineNames lives only while one line is split into tokens.
    const NameSet& names_;
};

// Conventional binding strength; 0 for tokens that are not binary operators.
int precedence(Tok t) {
    // The parser does not group by these levels; expression() only compares neighbouring ones to
    // see where reading from left to right departs from custom. Levels 1 to 3 are the logical and
    // comparison operators, and the `p <= 3` test there depends on that, so a new level must keep
    // the split.
    switch (t) {
        case Tok::Or:
        case Tok::OrElse:
        case Tok::BitXor: return 1;
        case Tok::And:
        case Tok::AndThen: return 2;
        case Tok::Equal:
        case Tok::NotEqual:
        case Tok::Less:
        case Tok::Greater:
        case Tok::LessEqual:
        case Tok::GreaterEqual: return 3;
        case Tok::ShiftLeft:
        case Tok::ShiftRight:
        case Tok::BitSet:
        case Tok::BitClear:
        case Tok::BitIsSet: return 4;
        case Tok::Plus:
        case Tok::Minus: return 5;
        case Tok::Times:
        case Tok::Divide:
        case Tok::IntDivide:
        case Tok::Modulo: return 6;
        case Tok::Power: return 7;
        default: return 0;
    }
}

// Tok::End means "not a compound assignment", and statement() stores it as the operator of a plain
// `:=`.
Tok compoundOperator(Tok t) {
    switch (t) {
        case Tok::PlusAssign: return Tok::Plus;
        case Tok::MinusAssign: return Tok::Minus;
        case Tok::TimesAssign: return Tok::Times;
        case Tok::DivideAssign: return Tok::Divide;
        default: return Tok::End;
    }
}

// A control word as 4D spells it.
std::string spelled(const std::string& key) {
    // Only the first letter is raised, so `end if` becomes `End if`; the SQL words need their
    // capitals spelled out.
    if (key == ":") return ": (condition)";
    if (key == "end sql") return "End SQL";
    if (key == "begin sql") return "Begin SQL";
    std::string s = key;
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Expects the lower-case key. Integer and longint are one kind, and a collection counts as an
// object. When the type is unknown, *kind is left as it was.
bool declaredKind(const std::string& type, Declared* kind) {
    static const struct {
        const char* name;
        Declared kind;
    } kTypes[] = {
        {"text", Declared::Text},       {"integer", Declared::Longint}, {"longint", Declared::Longint},
        {"real", Declared::Real},       {"boolean", Declared::Boolean}, {"blob", Declared::Blob},
        {"picture", Declared::Picture}, {"date", Declared::Date},       {"time", Declared::Time},
        {"pointer", Declared::Pointer}, {"object", Declared::Object},   {"collection", Declared::Object},
        {"variant", Declared::Variant},
    };
    for (const auto& t : kTypes)
        if (type == t.name) {
            *kind = t.kind;
            return true;
        }
    return false;
}

// Records what the host lacks, once per thing a file names.
class Lacks {
public:
    explicit Lacks(std::vector<Diagnostic>& out) : out_(out) {}
    void note(int line, const std::string& message) {
        // The message itself is the key, so the line kept is the one where that lack first
        // appears, and later uses add nothing.
        if (seen_.insert(message).second) out_.push_back({line, message});
    }

private:
    std::vector<Diagnostic>& out_;
    std::set<std::string> seen_;
};

// Recursive descent over the tokens of one logical line: expression() reads operands through
// unary(), postfix() and primary(), and parentheses, indexes and arguments lead back to
// expression(). The methods share the cursor pos_, each leaving it on the first token it did not
// use. Errors are thrown, and a line that has failed is not read further.
class LineParser {
public:
    LineParser(std::shared_ptr<const std::string> line, int number, const Names& names, Lacks& lacks,
               std::vector<Diagnostic>& warnings)
        : line_(std::move(line)),
          number_(number),
          names_(names),
          lacks_(lacks),
          warnings_(warnings),
          tokens_(tokenize(*line_, LineNames(names))) {
        // The lexer leaves its warnings on the tokens; they are given this line's number here.
        for (const Token& t : tokens_)
            if (!t.warning.empty()) warnings.push_back({number, t.warning});
    }

    // Looking past the end answers the last token again, so callers may look ahead without
    // checking the length.
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    bool at(Tok t) const { return peek().kind == t; }
    bool atName(const char* key) const { return at(Tok::Name) && peek().key == key; }
    // Answers a copy, so it stays usable whatever the cursor does next.
    Token next() { return tokens_[std::min(pos_++, tokens_.size() - 1)]; }
    // Token columns count from 0, the ones shown to the user from 1.
    std::string column() const { return " (column " + std::to_string(peek().column + 1) + ")"; }
    void expect(Tok t, const char* what) {
        if (!at(t)) {
            // Tried before the general message, since a mistyped command of several words usually
            // surfaces as a missing bracket or separator.
            failOnUnknownWords();
            fail(std::string("expected ") + what + describeHere());
        }
        ++pos_;
    }
    void expectEnd() {
        if (at(Tok::End)) return;
        failOnUnknownWords();
        fail("unexpected '" + shown(peek()) + "' after the statement" + column());
    }
    // Words after a name that names nothing: a mistyped name of several
    // words ("HOST ANSWER DIALOGUE", "Get Version").
    void failOnUnknownWords() const {
        // Acts only when two names stand side by side and the first is neither marked by a token
        // nor a known command. In `Get Version`, `Get` has been read as a process variable and the
        // cursor is on `Version`; the loop joins them into `Get Version` for the message.
        // Otherwise it returns and the caller reports its own error.
        Callee callee;
        if (!at(Tok::Name) || pos_ == 0 || tokens_[pos_ - 1].kind != Tok::Name || tokens_[pos_ - 1].token ||
            names_.resolve(tokens_[pos_ - 1].key, &callee))
            return;
        std::string name = tokens_[pos_ - 1].text;
        for (size_t i = pos_; i < tokens_.size() && tokens_[i].kind == Tok::Name; ++i) name += " " + tokens_[i].text;
        unknownCommand(name);
    }
    [[noreturn]] void unknownCommand(const std::string& name) const {
        std::string nearest = names_.nearest(name);
        // A one-word name may be a project method's: say that its file is missing too.
        fail("unknown command '" + name + "'" +
             (name.find(' ') == std::string::npos ? " (and no method file " + name + ".4dm beside the script)" : "") +
             (nearest.empty() ? "" : "; did you mean '" + nearest + "'?"));
    }
    static std::string shown(const Token& t) {
        if (t.kind == Tok::LocalIndirect) return "${";
        return t.text;
    }
    std::string describeHere() const {
        return at(Tok::End) ? " at the end of the line" : ", found '" + shown(peek()) + "'" + column();
    }

    // A run of operators becomes one flat Chain with one more operand than operators: `$a+$b-$c`
    // gives three args and two ops, to be applied in order. A lone operand is returned as it is,
    // without a Chain around it.
    ExprPtr expression() {
        // Bounds the recursion (parentheses, unary minus, arguments), so no
        // line can exhaust the stack.
        if (++depth_ > kMaxNesting) fail("expression nested more than " + std::to_string(kMaxNesting) + " deep");
        size_t start = pos_;
        ExprPtr first = unary();
        ExprPtr chain;
        // Higher than every level, so the first operator never triggers the check. Afterwards it
        // holds the level of the operator just before.
        int lowest = 99;
        bool comparing = false;
        while (int p = precedence(peek().kind)) {
            // Consumes the operator first; its text and column are needed for the message even
            // though only its kind goes into the chain.
            Token op = next();
            // 4D reads arithmetic and bit operators strictly from left to
            // right (a << 4 + b is (a << 4) + b): read so, with a warning.
            // After a comparison or a logical operator the reading is left
            // to the writer: the script must say it with parentheses.
            if (p > lowest) {
                // In 1+2*3 the `*` has level 6 after a `+` of level 5, so it applies to 1+2 and
                // the result is 9: a warning. 1*2+3 goes from 6 down to 5 and reads the same
                // either way.
                std::string where = "'" + op.text + "' applies to everything before it (column " +
                                    std::to_string(op.column + 1) + ")";
                // In `$a=1+2` the `+` would apply to the outcome of the comparison, so this is an
                // error, not a warning.
                if (comparing) fail("add parentheses: 4D evaluates operators from left to right, so " + where);
                warnings_.push_back({number_, "4D evaluates operators from left to right: " + where});
            }
            // Set after the check and never cleared within the chain: `1+2=3` passes, since its
            // comparison comes last, but a rise in level after it is refused.
            comparing = comparing || p <= 3;
            lowest = p;
            if (!chain) {
                chain = make(Expr::Chain);
                chain->args.push_back(std::move(first));
            }
            chain->ops.push_back(op.kind);
            chain->args.push_back(unary());
        }
        ExprPtr e = chain ? std::move(chain) : std::move(first);
        if (e->kind == Expr::Chain) finish(*e, start);
        if (at(Tok::Question)) {
            // condition ? then : else
            next();
            // args holds the condition, the value if true and the value if false, in that order.
            // Everything read so far is the condition, and since the last part is a full
            // expression, `a ? b : c ? d : e` nests the second test in the else part.
            auto t = make(Expr::Ternary);
            t->args.push_back(std::move(e));
            t->args.push_back(expression());
            expect(Tok::Colon, "':' of the ternary operator");
            t->args.push_back(expression());
            finish(*t, start);
            e = std::move(t);
        }
        // Skipped when something throws, which does no harm because the line is then abandoned.
        --depth_;
        return e;
    }

    ExprPtr reference() {
        ExprPtr e = postfix();
        // A node for something the host lacks passes as a reference, so the script fails with that
        // message when the line runs rather than with a misleading syntax error here.
        if (!e->isReference() && e->kind != Expr::Unavailable) fail("'" + e->source() + "' is not a variable");
        return e;
    }

    ExprPtr make(Expr::Kind kind) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = number_;
        return e;
    }

    // Something the host lacks, read as a node that fails when it runs.
    ExprPtr lacking(const std::string& message) {
        // Reading goes on after this: the lack is listed now, and the message travels in the
        // node's name.
        lacks_.note(number_, message);
        auto e = make(Expr::Unavailable);
        e->name = message;
        return e;
    }
    void noteLack(const std::string& message) { lacks_.note(number_, message); }
    int number() const { return number_; }
    const std::string& line() const { return *line_; }

    // Must be called right after the node's last token is consumed, because that token sets the
    // end. For `$a+10` at column 0, the last token starts at column 3 with length 2, so the length
    // is 3 + 2 - 0 = 5. The node takes the shared line because it outlives this parser.
    void finish(Expr& e, size_t startToken) {
        size_t from = tokens_[startToken].column;
        const Token& last = tokens_[pos_ - 1];
        e.span.line = line_;
        e.span.from = static_cast<uint32_t>(from);
        e.span.length = static_cast<uint32_t>(last.column + last.length - from);
    }

    // Appends to call.args and leaves them empty for `()`. A semicolon must be followed by another
    // argument: in `(1;)` the closing parenthesis reaches expression(), which refuses it.
    void arguments(Expr& call) {
        expect(Tok::LParen, "'('");
        if (at(Tok::RParen)) {
            next();
            return;
        }
        while (true) {
            // Looking one token ahead tells a lone `*` from a misplaced operator, which primary()
            // rejects with its own message.
            if (at(Tok::Times) && (peek(1).kind == Tok::Semicolon || peek(1).kind == Tok::RParen)) {
                // The * argument: an object named rather than a variable, a variant of the command.
                size_t start = pos_;
                next();
                auto star = make(Expr::Star);
                finish(*star, start);
                call.args.push_back(std::move(star));
            } else if ((at(Tok::Greater) || at(Tok::Less) || at(Tok::And) || at(Tok::Or) || at(Tok::NotEqual)) &&
                       (peek(1).kind == Tok::Semicolon || peek(1).kind == Tok::RParen)) {
                // SORT ARRAY($a;>): the order; QUERY([T]; & ; ...): how the
                // criteria join. Passed as a text.
                size_t start = pos_;
                auto order = make(Expr::Literal);
                order->literal = Value::ofText(next().text);
                finish(*order, start);
                call.args.push_back(std::move(order));
            } else {
                call.args.push_back(expression());
            }
            if (at(Tok::Semicolon)) {
                next();
                continue;
            }
            expect(Tok::RParen, "';' or ')'");
            return;
        }
    }

private:
    // The minus belongs to the operand, before any binary operator is seen, so -2^2 is (-2)^2,
    // that is 4.
    ExprPtr unary() {
        if (!at(Tok::Minus)) return postfix();
        size_t start = pos_;
        next();
        // A minus before a number literal belongs to it, so -2147483648 is a longint.
        if (at(Tok::Longint) || at(Tok::Real)) {
            ExprPtr e = primary();
            if (e->literal.type == Type::Longint)
                e->literal.longint = static_cast<int32_t>(-static_cast<int64_t>(e->literal.longint));
            else e->literal.real = -e->literal.real;
            // 2147483648 does not fit a longint, so primary() made it a real; with the minus it
            // does fit and is turned back. The token kind is checked so that -2147483648.0,
            // written as a real, stays one.
            if (e->literal.type == Type::Real && e->literal.real == -2147483648.0 &&
                tokens_[pos_ - 1].kind == Tok::Longint)
                e->literal = Value::ofLongint(INT32_MIN);
            finish(*e, start);
            return e;
        }
        auto e = make(Expr::Unary);
        e->op = Tok::Minus;
        // A row of minus signs recurses here without passing through expression(), so it has to be
        // counted here as well.
        if (++depth_ > kMaxNesting) fail("expression nested more than " + std::to_string(kMaxNesting) + " deep");
        e->left = unary();
        --depth_;
        finish(*e, start);
        return e;
    }

    // A primary and what follows it: {index}, [[index]], -> and object notation.
    ExprPtr postfix() {
        // Each suffix wraps what was read before it: `$a{1}[[2]]` is a CharAt whose target is an
        // Element. All of them share this start, so every wrapper's source text begins at the
        // first token.
        size_t start = pos_;
        ExprPtr e = primary();
        while (true) {
            // A brace after anything else is not taken as an index; it stays unread for the caller
            // to refuse.
            if (at(Tok::LBrace) && (e->isVariable() || e->kind == Expr::Element)) {
                next();
                auto element = make(Expr::Element);
                element->target = std::move(e);
                element->left = expression();
                expect(Tok::RBrace, "'}'");
                finish(*element, start);
                e = std::move(element);
            } else if (at(Tok::LChar)) {
                next();
                auto c = make(Expr::CharAt);
                c->target = std::move(e);
                c->left = expression();
                expect(Tok::RChar, "']]'");
                finish(*c, start);
                e = std::move(c);
            } else if (at(Tok::Arrow) && e->kind != Expr::Literal) {
                next();
                auto d = make(Expr::Deref);
                d->left = std::move(e);
                finish(*d, start);
                e = std::move(d);
            } else if (at(Tok::Dot) || (at(Tok::Table) && e->kind != Expr::Literal)) {
                // $o.name, Form.x, $c[0]: the rest of the chain is read and dropped.
                std::string what = e->kind == Expr::Process && (e->key == "ds")
                                       ? "ORDA (ds) is not available in the stand-in host"
                                   : e->kind == Expr::Process && (e->key == "cs" || e->key == "4d")
                                       ? "classes (" + e->name + ".) are not available in the stand-in host"
                                       : "object notation is not available in the stand-in host";
                // `$o.items[0].f($x)` is swallowed whole: dot and name, bracket, dot and name,
                // then the call. Arguments go into a throwaway node but are still parsed, so
                // errors and lacks inside them are reported.
                while (at(Tok::Dot) || at(Tok::Table) || at(Tok::LParen)) {
                    if (at(Tok::LParen)) {
                        Expr ignored;
                        arguments(ignored);
                        continue;
                    }
                    if (next().kind == Tok::Dot && (at(Tok::Name) || at(Tok::Longint))) next();
                }
                e = lacking(what);
                finish(*e, start);
            } else {
                return e;
            }
        }
    }

    // Reads one operand without its suffixes. The cases that break get their source span at the
    // end; those that return early keep the one they have.
    ExprPtr primary() {
        size_t start = pos_;
        // A copy, since the cursor moves on while the token is still in use.
        const Token t = peek();
        ExprPtr e;
        switch (t.kind) {
            case Tok::Longint:
                next();
                e = make(Expr::Literal);
                // Longints have 32 bits, so 2147483648 and above become reals.
                if (t.integer > INT32_MAX) e->literal = Value::ofReal(static_cast<double>(t.integer));
                else e->literal = Value::ofLongint(static_cast<int32_t>(t.integer));
                break;
            case Tok::Real:
                next();
                e = make(Expr::Literal);
                e->literal = Value::ofReal(t.real);
                break;
            case Tok::String:
                next();
                e = make(Expr::Literal);
                e->literal = Value::ofText(t.text);
                break;
            case Tok::Date:
                next();
                e = make(Expr::Literal);
                e->literal = Value::ofDate(static_cast<int32_t>(t.integer));
                break;
            case Tok::Time:
                next();
                e = make(Expr::Literal);
                e->literal = Value::ofTime(static_cast<int32_t>(t.integer));
                break;
            // No node stands for the parentheses. In 1+(2*3) the inner chain is simply one operand
            // of the outer one, which is how parentheses override the reading from left to right.
            case Tok::LParen: {
                next();
                e = expression();
                expect(Tok::RParen, "')'");
                return e;  // keeps the inner source text
            }
            case Tok::Local:
            case Tok::Interprocess:
                next();
                e = make(t.kind == Tok::Local ? Expr::Local : Expr::Interprocess);
                e->name = t.text;
                e->key = t.key;
                break;
            case Tok::LocalIndirect:
                next();
                e = make(Expr::Parameter);
                e->left = expression();
                expect(Tok::RBrace, "'}' of ${n}");
                // The name is rebuilt from the inner expression's source, for use in messages.
                e->name = "${" + e->left->source() + "}";
                break;
            case Tok::Arrow: {
                next();
                e = make(Expr::Pointer);
                // Takes the suffixes along, so `->$a{3}` points to the element, not to the array.
                e->target = postfix();
                // A target the host lacks replaces the whole pointer, so its message is the one
                // that counts.
                if (e->target->kind == Expr::Unavailable) return std::move(e->target);
                if (!e->target->isReference() || e->target->kind == Expr::Document)
                    fail("'->' needs a variable or an array element, got '" + e->target->source() + "'");
                break;
            }
            case Tok::Table:
                next();
                // [Table]Field, or a collection written out: [1;2].
                e = lacking(t.text.size() > 1 && (std::isalpha(static_cast<unsigned char>(t.text[1])) ||
                                                  t.text[1] == '_' || static_cast<unsigned char>(t.text[1]) >= 0x80)
                                ? "tables and fields are not available in the stand-in host"
                                : "object notation is not available in the stand-in host");
                break;
            case Tok::LBrace: {
                // An object written out: {name: value}.
                int open = 0;
                // The first pass takes the opening brace, so the count starts at 1 and the loop
                // ends on its partner: `{a: {b: 1}}` counts 1, 2, 1, 0.
                do {
                    if (at(Tok::End)) fail("'{' without its '}'");
                    Tok k = next().kind;
                    open += k == Tok::LBrace ? 1 : k == Tok::RBrace ? -1 : 0;
                } while (open > 0);
                e = lacking("object notation is not available in the stand-in host");
                break;
            }
            case Tok::Name: e = name(t); break;
            case Tok::End: fail("expected an expression at the end of the line");
            case Tok::Times: fail("'*' stands alone only as an argument: (*;...) or (*)" + column());
            default: fail("expected an expression, found '" + shown(t) + "'" + column());
        }
        finish(*e, start);
        return e;
    }

    // Decides what a bare name means, and the order is the rule: control word, Document, command,
    // constant, a token the host cannot serve, project method, and at last a process variable.
    // Moving a step changes which meaning wins when a name has several.
    ExprPtr name(const Token& t) {
        next();
        const std::string& key = t.key;
        Callee callee;
        Value value;
        // `#declare` and `var` are not in kControlWords, so they are named here; statement() takes
        // their proper forms before an expression is ever read.
        if (isControlWord(key) || key == "#declare" || key == "var")
            fail("'" + t.text + "' is a control word, not a command: it begins a line of its own");
        if (key == "document" && !t.token) {
            auto e = make(Expr::Document);
            e->name = t.text;
            return e;
        }
        // A plug-in command's token names its plug-in: another plug-in's
        // command is not the host's, whatever its name.
        bool otherPlugin = t.token == 'P' && names_.tokenName('P', t.number, t.subNumber).empty();
        if (t.token != 'K' && !otherPlugin && names_.resolve(key, &callee)) {
            auto e = make(Expr::Call);
            e->name = t.text;
            e->key = key;
            e->callee = callee;
            // Parentheses are optional, so a command without arguments may be written bare.
            if (at(Tok::LParen)) arguments(*e);
            return e;
        }
        if (t.token != 'C' && t.token != 'P' && names_.constant(key, &value)) {
            auto e = make(Expr::Literal);
            e->literal = value;
            return e;
        }
        // A token states what the name is, so one the host does not know is a lack, not a
        // variable. Its arguments are read and dropped to let the rest of the line parse.
        if (t.token == 'C' || t.token == 'P' || t.token == 'K') {
            std::string message = t.token == 'C'   ? t.text + " is a 4D command the stand-in host does not provide"
                                  : t.token == 'P' ? t.text + " is a plug-in command the stand-in host has not loaded"
                                                   : t.text + " is a 4D constant the stand-in host does not provide";
            if (at(Tok::LParen)) {
                Expr ignored;
                arguments(ignored);
            }
            return lacking(message);
        }
        // Asked with the name as written, not with its key, unlike the lookups above.
        if (names_.isMethod(t.text)) {
            auto e = make(Expr::Call);
            e->name = t.text;
            e->key = key;
            e->callee = Callee::Method;
            if (at(Tok::LParen)) arguments(*e);
            return e;
        }
        // A process variable cannot be called, so an unknown name before a parenthesis is an error
        // at once. Without one it becomes a variable, and expectEnd() or statement() catches the
        // mistyped commands among those.
        if (at(Tok::LParen)) unknownCommand(t.text);
        auto e = make(Expr::Process);
        e->name = t.text;
        e->key = key;
        return e;
    }

    // Must stay declared before tokens_: members are initialised in order of declaration, and the
    // tokens are made from this text.
    std::shared_ptr<const std::string> line_;
    int number_;
    const Names& names_;
    // This and the warnings belong to the whole file, so what one line reports is seen with the
    // rest.
    Lacks& lacks_;
    std::vector<Diagnostic>& warnings_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    // Counts expression() and nested minus signs together against kMaxNesting.
    int depth_ = 0;
};

// A line as the parser reads it: comments gone, continued lines joined.
struct LogicalLine {
    int number = 0;  // the line it starts on
    std::string text;
};

// Splits the file into lines (CR, LF or CR LF), drops a UTF-8 byte-order
// mark and /* ... */ comments (which may span lines), and joins a line that
// ends with \ to the next.
std::vector<LogicalLine> logicalLines(const std::string& file, int* lastLine) {
    std::string text = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? file.substr(3) : file;
    std::vector<std::string> physical;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            physical.push_back(current);
            current.clear();
            // CR LF counts as one line end, otherwise line numbers would run ahead of the file.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    // Keeps a last line without a line end, while a final line end adds no empty line: "a\nb\n"
    // has two lines. Blank lines in between are kept, since numbers are counted from this list.
    if (!current.empty()) physical.push_back(current);
    *lastLine = static_cast<int>(physical.size());

    std::vector<LogicalLine> out;
    // These carry over from one physical line to the next. A string does not: it is tracked afresh
    // on each line.
    bool inComment = false;
    int commentLine = 0;
    LogicalLine pending;
    bool continuing = false;
    bool commentGoesOn = false;
    for (size_t n = 0; n < physical.size(); ++n) {
        const std::string& line = physical[n];
        if (commentGoesOn && !inComment) {
            // A // comment that ends with \ goes on over this line, as 4D
            // reads a statement it continues (and comments out whole).
            size_t last = line.find_last_not_of(" \t");
            commentGoesOn = last != std::string::npos && line[last] == '\\';
            if (continuing && !commentGoesOn) {
                pending.text += " ";
                continuing = false;
                out.push_back(pending);
            }
            continue;
        }
        std::string kept;
        bool inString = false;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (inComment) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    inComment = false;
                    // A comment is replaced by as many blanks as it had characters, so the columns
                    // in messages still match the file and the words on either side do not run
                    // together.
                    kept += "  ";
                    ++i;
                } else {
                    kept += ' ';
                }
                continue;
            }
            if (inString) {
                kept += c;
                // The character after a backslash is copied unseen, so `\"` does not end the
                // string. Comment marks inside a string are plain text.
                if (c == '\\' && i + 1 < line.size()) kept += line[++i];
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                kept += line.substr(i);
                break;
            }
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inComment = true;
                commentLine = static_cast<int>(n + 1);
                kept += "  ";
                ++i;
                continue;
            }
            kept += c;
        }
        // A \ that ends the line (before any // comment) continues it.
        size_t code = kept.size();
        if (!inString) {
            // Looks for the first // outside a string, again stepping over escaped characters;
            // `code` is then the length of what stands before it.
            size_t comment = std::string::npos;
            bool s = false;
            for (size_t i = 0; i + 1 < kept.size(); ++i) {
                if (kept[i] == '"') s = !s;
                else if (s && kept[i] == '\\') ++i;
                else if (!s && kept[i] == '/' && kept[i + 1] == '/') {
                    comment = i;
                    break;
                }
            }
            code = comment == std::string::npos ? kept.size() : comment;
        }
        size_t last = kept.find_last_not_of(" \t", code == 0 ? std::string::npos : code - 1);
        bool continues = code > 0 && last != std::string::npos && last < code && kept[last] == '\\' && !inString;
        // A backslash at the end of the comment itself continues the comment, not the statement.
        if (!inString && code < kept.size()) {
            size_t end = kept.find_last_not_of(" \t");
            commentGoesOn = end != std::string::npos && end > code && kept[end] == '\\';
        }
        // Reset only at the start of a statement, so a joined statement keeps the number of its
        // first line.
        if (!continuing) {
            pending.number = static_cast<int>(n + 1);
            pending.text.clear();
        }
        if (continues) {
            pending.text += kept.substr(0, last) + " ";
            continuing = true;
            // A `\` on the very last line has nothing to join, so what has been gathered is pushed
            // as it stands.
            if (n + 1 < physical.size()) continue;
        } else {
            pending.text += kept;
            continuing = false;
        }
        out.push_back(pending);
    }
    // Reports the line where the comment opened; the end of the file would say nothing about the
    // cause.
    if (inComment) throw ScriptError("'/*' is not closed by '*/'", commentLine);
    return out;
}

// block() takes lines one at a time and hands each to statement(), which calls block() again for
// the body of a control structure. All levels share the cursor current_, so an outer block resumes
// where the inner one stopped. A closing line is handed back through closerLine_ and
// lastCloserLine_, which the next block to close overwrites; statement() must use them before
// reading another.
class ScriptParser {
public:
    ScriptParser(const std::string& text, const Names& names, const ParseOptions& options, Program& program)
        : names_(names), options_(options), program_(program), lacks_(program.lacks) {
        // May throw for an unclosed comment, which is why parse() constructs this object inside
        // its try.
        lines_ = logicalLines(text, &program.lastLine);
    }

    void run() {
        std::string closer;
        // Without closers the block ends only with the file, so any closing word met at this level
        // is an error.
        program_.statements = block({}, &closer);
    }

private:
    // Statements up to one of `closers` (lower-case control words, ":" for a
    // Case branch); answers which. The closing line's parser stays in
    // closerLine_ for Until and ':' to read their conditions.
    std::vector<Stmt> block(const std::vector<const char*>& closers, std::string* closer, int opener = 0,
                            const char* openerName = nullptr) {
        // The last entry of `closers` must be the final End word, because the messages quote
        // closers.back(): for {"else", "end if"} they ask for `End if`. An empty list means the
        // top level, which is not counted in depth_.
        std::vector<Stmt> out;
        if (!closers.empty() && ++depth_ > kMaxNesting)
            throw ScriptError("blocks nested more than " + std::to_string(kMaxNesting) + " deep", opener);
        OpenBlock openBlock(open_, closers);
        while (current_ < lines_.size()) {
            // The cursor moves before the line is read, so a line that fails is not met again when
            // reading goes on after errors.
            const LogicalLine& logical = lines_[current_++];
            int number = logical.number;
            try {
                // On the heap because a closing line's parser must outlive this pass of the loop
                // when it is moved to closerLine_.
                auto lp = std::make_unique<LineParser>(std::make_shared<const std::string>(logical.text), number,
                                                       names_, lacks_, program_.warnings);
                // Blank lines and lines holding only a comment end up here and do not count as
                // statements.
                if (lp->at(Tok::End)) continue;
                // Empty when the line begins with neither a name nor a colon; such a line can only
                // be an assignment or an error.
                std::string key = lp->at(Tok::Name) ? lp->peek().key : lp->at(Tok::Colon) ? ":" : "";
                for (const char* c : closers)
                    if (key == c) {
                        lp->next();
                        // Until and `:` still have their condition to read, which statement()
                        // does; the other closers must stand alone.
                        if (key != "until" && key != ":") lp->expectEnd();
                        *closer = key;
                        lastCloserLine_ = number;
                        closerLine_ = std::move(lp);
                        --depth_;
                        return out;
                    }
                // With an `If` left open inside a `While`, `End while` is not a closer of the If
                // but is found among those of the outer block, so the error goes to the line of
                // the `If`.
                if (isCloser(key)) {
                    // The closer of a block around this one: this block was
                    // left open, and its opening line is the one to mend.
                    for (const auto& outer : open_)
                        for (const char* c : outer)
                            if (key == c && !closers.empty())
                                throw ScriptError(std::string("'") + openerName + "' is not closed by '" +
                                                      spelled(closers.back()) + "' before the '" + spelled(c) +
                                                      "' of line " + std::to_string(number),
                                                  opener);
                    if (key == ":") fail("': (condition)' outside 'Case of'");
                    fail("'" + lp->peek().text + "' without its opening statement");
                }
                // Counted before the statement is read, so the first one sees 1; #DECLARE relies
                // on this.
                ++statements_;
                out.push_back(statement(*lp, key, number));
            } catch (ScriptError& e) {
                if (e.line == 0) e.line = number;
                // Unless errors are being collected the first one ends the reading. One marked
                // `located` ends it in either case: every enclosing block passes it on until
                // parse() gets it.
                if (!options_.collect || e.located) throw;
                // The failed statement leaves nothing in `out`, and reading goes on with the next
                // line.
                program_.errors.push_back({e.line, e.what()});
            }
        }
        if (!closers.empty())
            throw ScriptError(std::string("'") + openerName + "' is not closed by '" + spelled(closers.back()) + "'",
                              opener);
        return out;
    }

    // Reads what a block's opening or branch line holds. Reading on after
    // errors, one there is kept and the block is read all the same, so its
    // closing line still closes it; otherwise it stops the reading.
    template <class Read>
    void header(int line, Read read) {
        // Without this, an error in the condition of an `If` would abandon the statement, and its
        // `End if` would then be reported as having no opening.
        try {
            read();
        } catch (ScriptError& e) {
            if (e.line == 0) e.line = line;
            if (!options_.collect || e.located) throw;
            program_.errors.push_back({e.line, e.what()});
        }
    }

    // A condition in parentheses or not, then the end of the line.
    ExprPtr condition(LineParser& lp, const char* what) {
        if (lp.at(Tok::End)) fail(std::string(what) + " needs a condition");
        ExprPtr c = lp.expression();
        lp.expectEnd();
        return c;
    }

    // The variables of `var` and #DECLARE: names, then an optional ": Type".
    Declared declaredType(LineParser& lp) {
        // A variable without a type is a Variant.
        Declared kind = Declared::Variant;
        if (!lp.at(Tok::Colon)) return kind;
        lp.next();
        if (!lp.at(Tok::Name)) fail("expected a type after ':'" + lp.describeHere());
        Token type = lp.next();
        if (lp.at(Tok::Dot) || type.key == "cs" || type.key == "4d") {
            // A class: cs.Name or 4D.File.
            while (lp.at(Tok::Dot) || lp.at(Tok::Name)) lp.next();
            lp.noteLack("classes (" + type.text + ".) are not available in the stand-in host");
            return Declared::Object;
        }
        if (!declaredKind(type.key, &kind)) fail("unknown type '" + type.text + "'");
        return kind;
    }

    // `lp` holds the statement's first line with nothing consumed yet; the lines of a body are
    // fetched by block(). Keys are tried in turn, and a line that matches none is read as an
    // expression, an assignment or a call.
    Stmt statement(LineParser& lp, const std::string& key, int number) {
        Stmt s;
        s.line = number;
        if (key == "if" || key == "while") {
            lp.next();
            s.kind = key == "if" ? Stmt::If : Stmt::While;
            header(number, [&] { s.value = condition(lp, key == "if" ? "If" : "While"); });
            std::string closer;
            if (s.kind == Stmt::If) {
                s.body = block({"else", "end if"}, &closer, number, "If");
                // The first block stops at `Else` or `End if`; only after `Else` is a second one
                // read, which accepts `End if` alone, so a second `Else` is an error.
                if (closer == "else") s.elseBody = block({"end if"}, &closer, number, "If");
            } else {
                // Raised only around the body, so a Break nested in an If inside the loop is still
                // accepted.
                ++loops_;
                s.body = block({"end while"}, &closer, number, "While");
                --loops_;
            }
            // Read after the last block of the statement, when it holds the line of the final End
            // word.
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key == "repeat") {
            lp.next();
            lp.expectEnd();
            s.kind = Stmt::Repeat;
            std::string closer;
            ++loops_;
            s.body = block({"until"}, &closer, number, "Repeat");
            --loops_;
            s.endLine = lastCloserLine_;
            // This is the parser of the Until line, with `Until` already consumed. Errors in the
            // condition are therefore given that line's number, not the one of `Repeat`.
            auto until = std::move(closerLine_);
            header(s.endLine, [&] { s.value = condition(*until, "Until"); });
            return s;
        }
        // Only `Try` alone on its line opens a block.
        if (key == "try" && lp.peek(1).kind == Tok::End) {
            // Try ... {Catch ...} End try: an error in the body runs the Catch lines.
            lp.next();
            s.kind = Stmt::Try;
            std::string closer;
            s.body = block({"catch", "end try"}, &closer, number, "Try");
            if (closer == "catch") s.elseBody = block({"end try"}, &closer, number, "Try");
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key == "case of") {
            lp.next();
            lp.expectEnd();
            s.kind = Stmt::Case;
            std::string closer;
            std::vector<Stmt> before = block({":", "else", "end case"}, &closer, number, "Case of");
            // The first block exists only to find the first branch, and must come back empty.
            if (!before.empty())
                throw ScriptError("a statement in 'Case of' before its first ': (condition)'", before.front().line);
            // The number and parser of the `:` line are taken before the body is read, because
            // reading it replaces both. With two branches `closer` goes `:`, `:`, `end case`, and
            // the loop runs twice.
            while (closer == ":") {
                Branch b;
                b.line = lastCloserLine_;
                auto branch = std::move(closerLine_);
                header(b.line, [&] { b.condition = condition(*branch, "':'"); });
                b.body = block({":", "else", "end case"}, &closer, number, "Case of");
                s.branches.push_back(std::move(b));
            }
            if (closer == "else") s.elseBody = block({"end case"}, &closer, number, "Case of");
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key == "for each") {
            lp.next();
            // For each ($item;$collection{;begin{;end}}) {Until|While (c)}: the
            // body is read; the loop itself needs collections or objects.
            s.kind = Stmt::Unavailable;
            s.message =
                "For each walks collections, objects and entity selections, which the stand-in host does not have";
            lp.noteLack(s.message);
            header(number, [&] {
                Expr ignored;
                lp.arguments(ignored);
                if (lp.atName("until") || lp.atName("while")) {
                    lp.next();
                    lp.expression();
                }
                lp.expectEnd();
            });
            std::string closer;
            // Counts as a loop although it cannot run, so Break and Continue in its body are not
            // reported as misplaced.
            ++loops_;
            s.body = block({"end for each"}, &closer, number, "For each");
            --loops_;
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key == "use") {
            // The rest of the Use line is not read. The body is, so its errors are reported and
            // `End use` finds its opening.
            lp.next();
            s.kind = Stmt::Unavailable;
            s.message = "Use ... End use (shared objects) is not available in the stand-in host";
            lp.noteLack(s.message);
            std::string closer;
            s.body = block({"end use"}, &closer, number, "Use");
            return s;
        }
        if (key == "begin sql") {
            s.kind = Stmt::Unavailable;
            s.message = "SQL (Begin SQL) is not available in the stand-in host";
            lp.noteLack(s.message);
            // The lines up to End SQL are SQL, not 4D.
            while (current_ < lines_.size()) {
                // Goes through the raw lines without a LineParser, which would reject SQL as bad
                // syntax, and moves the shared cursor past them.
                const LogicalLine& l = lines_[current_++];
                std::string t = l.text;
                for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                size_t a = t.find_first_not_of(" \t");
                // Compares the first seven characters after the indentation, in any case; whatever
                // follows `End SQL` on that line is ignored.
                if (a != std::string::npos && t.compare(a, 7, "end sql") == 0) return s;
            }
            throw ScriptError("'Begin SQL' is not closed by 'End SQL'", number);
        }
        if (key == "class constructor" || key == "class extends" || key == "function" || key == "exposed function" ||
            key == "local function" || (key == "property" && lp.peek(1).kind == Tok::Local)) {
            s.kind = Stmt::Unavailable;
            s.message = "classes (" + lp.peek().text + ") are not available in the stand-in host";
            lp.noteLack(s.message);
            // Opens no block: the lines after it are read as ordinary statements.
            return s;
        }
        if (key == "return" || key == "break" || key == "continue") {
            lp.next();
            s.kind = key == "return" ? Stmt::Return : key == "break" ? Stmt::Break : Stmt::Continue;
            if (s.kind == Stmt::Return && !lp.at(Tok::End)) s.value = lp.expression();
            lp.expectEnd();
            // loops_ counts the While, Repeat, For and For each bodies around this line.
            if (s.kind != Stmt::Return && loops_ == 0) fail("'" + spelled(key) + "' outside a loop");
            return s;
        }
        // Taken as a declaration only when something that can be declared follows; otherwise the
        // line goes on to expression(), which refuses `var` as a control word.
        if (key == "var" && (lp.peek(1).kind == Tok::Local || lp.peek(1).kind == Tok::Name ||
                             lp.peek(1).kind == Tok::Interprocess || lp.peek(1).kind == Tok::LocalIndirect)) {
            lp.next();
            s.kind = Stmt::Declare;
            while (true) {
                s.targets.push_back(lp.reference());
                // An array element is a valid reference but cannot be declared, hence this second
                // check.
                if (!s.targets.back()->isVariable())
                    fail("var declares variables, not '" + s.targets.back()->source() + "'");
                if (lp.at(Tok::Semicolon)) {
                    lp.next();
                    continue;
                }
                break;
            }
            // One type serves the whole list: in `var $a; $b : Text` both are texts.
            s.declared = declaredType(lp);
            if (lp.at(Tok::Assign)) {
                if (s.targets.size() > 1) fail("var gives a value to one variable at a time");
                lp.next();
                s.value = lp.expression();
            }
            lp.expectEnd();
            return s;
        }
        if (key == "#declare") {
            lp.next();
            // block() has already counted this statement, so 1 is the first; a depth above 0 means
            // it stands inside a control block.
            if (statements_ > 1 || depth_ > 0) fail("#DECLARE must be the method's first statement");
            program_.declares = true;
            program_.declareLine = number;
            // #DECLARE : Type (no parameters) needs no parentheses.
            if (!lp.at(Tok::Colon)) lp.expect(Tok::LParen, "'(' after #DECLARE");
            // `#DECLARE($a : Text; $n : Integer)->$r : Real` adds two parameters here, each with
            // its own type, and then the result below. For the form without parentheses the loop
            // ends at once on the colon.
            while (!lp.at(Tok::Colon) && !lp.at(Tok::RParen)) {
                if (!lp.at(Tok::Local)) fail("#DECLARE takes local variables" + lp.describeHere());
                Token t = lp.next();
                Parameter p{t.text, t.key};
                p.kind = declaredType(lp);
                program_.parameters.push_back(p);
                if (lp.at(Tok::Semicolon)) lp.next();
                else if (!lp.at(Tok::RParen)) fail("expected ';' or ')'" + lp.describeHere());
            }
            if (lp.at(Tok::RParen)) lp.next();
            if (lp.at(Tok::Arrow)) {
                lp.next();
                if (!lp.at(Tok::Local)) fail("expected the result's local variable after '->'" + lp.describeHere());
                Token t = lp.next();
                program_.result = Parameter{t.text, t.key};
                program_.result.kind = declaredType(lp);
            } else if (lp.at(Tok::Colon)) {
                // An unnamed result: the method answers what return gives.
                program_.result.kind = declaredType(lp);
            }
            lp.expectEnd();
            s.kind = Stmt::Declare;  // nothing to run: the parameters are bound at the call
            return s;
        }
        if (key == "for") {
            lp.next();
            s.kind = Stmt::For;
            // The whole header is read under header(), so a faulty bound still leaves the body and
            // its `End for` paired. The step stays empty when it is left out.
            header(number, [&] {
                lp.expect(Tok::LParen, "'(' after For");
                s.target = lp.reference();
                lp.expect(Tok::Semicolon, "';'");
                s.value = lp.expression();
                lp.expect(Tok::Semicolon, "';'");
                s.end = lp.expression();
                if (lp.at(Tok::Semicolon)) {
                    lp.next();
                    s.step = lp.expression();
                }
                lp.expect(Tok::RParen, "')'");
                lp.expectEnd();
            });
            std::string closer;
            ++loops_;
            s.body = block({"end for"}, &closer, number, "For");
            --loops_;
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key.compare(0, 2, "c_") == 0 && lp.peek(1).kind == Tok::LParen && lp.peek(2).kind == Tok::Name) {
            // C_TEXT(Method name;$0;$1): the compiler's declaration of a
            // method's parameters, which 4D ignores when it interprets a
            // method. A one-word name is a method's when its file is there,
            // else a process variable declared with the others.
            size_t i = 2;
            while (lp.peek(i).kind == Tok::Name) ++i;
            if (lp.peek(i).kind == Tok::Semicolon && (i > 3 || names_.isMethod(lp.peek(2).text))) {
                while (!lp.at(Tok::End)) lp.next();
                s.kind = Stmt::Declare;
                return s;
            }
        }
        // Assignment marks have no precedence, so the expression stops in front of them and what
        // follows decides the kind of statement.
        ExprPtr first = lp.expression();
        Tok compound = compoundOperator(lp.peek().kind);
        if (lp.at(Tok::Assign) || compound != Tok::End) {
            // A target the host lacks is let through, as in reference(): `[T]F:=1` is listed as a
            // lack and fails only if it runs.
            if (!first->isReference() && first->kind != Expr::Unavailable)
                fail("cannot assign to '" + first->source() + "'");
            lp.next();
            s.kind = Stmt::Assign;
            s.op = compound;
            s.target = std::move(first);
            s.value = lp.expression();
            lp.expectEnd();
            return s;
        }
        lp.expectEnd();
        // A name nobody knows was read as a process variable, which does nothing on its own line,
        // so it is most likely a misspelt command or a method without its file.
        if (first->kind == Expr::Process)
            fail("'" + first->source() + "' is not a statement: no command, project method (" + first->name +
                 ".4dm beside the script) or control word has that name");
        // Leaves out lines such as `$a` or `1+2`, which compute a value and drop it.
        if (first->kind != Expr::Call && first->kind != Expr::Unavailable)
            fail("'" + first->source() + "' is not a statement; expected a command or an assignment");
        s.kind = Stmt::Call;
        s.value = std::move(first);
        return s;
    }

    // The closers the enclosing blocks wait for, outermost first, while a
    // block is read; loops count for break and continue.
    class OpenBlock {
    public:
        OpenBlock(std::vector<std::vector<const char*>>& open, const std::vector<const char*>& closers) : open_(open) {
            open_.push_back(closers);
        }
        // Runs on a throw too, so open_ still matches the enclosing blocks when one of them
        // records the error and goes on.
        ~OpenBlock() { open_.pop_back(); }

    private:
        std::vector<std::vector<const char*>>& open_;
    };

    const Names& names_;
    const ParseOptions& options_;
    Program& program_;
    Lacks lacks_;
    std::vector<LogicalLine> lines_;
    std::vector<std::vector<const char*>> open_;
    // Set by block() when it meets a closer; moved out by statement() for Until and `:`, the
    // closers with a condition.
    std::unique_ptr<LineParser> closerLine_;
    size_t current_ = 0;
    int lastCloserLine_ = 0;
    int depth_ = 0;
    int loops_ = 0;
    int statements_ = 0;
};

}  // namespace

// An exact match, so the key must already be in lower case.
bool isControlWord(const std::string& key) {
    for (const char* k : kControlWords)
        if (key == k) return true;
    return false;
}

Program parse(const std::string& text, const std::string& file, const Names& names, const ParseOptions& options) {
    Program p;
    p.file = file;
    if (!options.collect) {
        // Without collecting, the first error leaves parse() as an exception and no Program is
        // returned.
        ScriptParser(text, names, options, p).run();
        return p;
    }
    try {
        ScriptParser(text, names, options, p).run();
    } catch (ScriptError& e) {
        // Catches what stopped the reading for good, after any errors recorded on the way. The
        // statements are stored only when the outermost block completes, so here they are empty,
        // while the warnings, lacks and errors gathered so far remain.
        p.errors.push_back({e.line, e.what()});
    }
    return p;
}

}  // namespace harness::script
