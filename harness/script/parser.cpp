// Method scripts: one statement a line; control blocks close with End if,
// End for and End while. Operators are evaluated strictly from left to right,
// as 4D evaluates them; where that reading differs from the usual precedence
// (1+2*3) the parser asks for parentheses rather than guess.
#include "script/parser.h"

#include <cctype>
#include <sstream>

#include "script/error.h"

namespace harness::script {
namespace {

// Turns the text of a method into a Program of nested statements and stops at the first error.
// ScriptParser splits the text into lines; its block and statement call each other for the bodies
// of If, For and While, all moving the same current_ forward. Each line gets a LineParser of its
// own, which tokenizes it and builds expression trees by recursive descent, resolving names on the
// way. Errors raised without a line number receive it in block, on their way out.
constexpr int kMaxNesting = 200;

// Compared with lower-case token keys. primary refuses these words inside expressions, and a
// keyword of two words must be listed here for the lexer to join it into one token.
const char* const kKeywords[] = {"if", "else", "end if", "for", "end for", "while", "end while"};

bool isKeyword(const std::string& key) {
    for (const char* k : kKeywords)
        if (key == k) return true;
    return false;
}

// The names the lexer joins: the caller's and the block keywords.
class LineNames : public NameSet {
public:
    explicit LineNames(const NameSet& names) : names_(names) {}
    bool hasSpacedName(const std::string& n) const override { return isKeyword(n) || names_.hasSpacedName(n); }
    // The longest keywords, such as "end if", have two words, so the lexer must try at least two
    // even when the caller's names are shorter.
    size_t longestSpacedName() const override { return std::max<size_t>(2, names_.longestSpacedName()); }

private:
    const NameSet& names_;
};

// Conventional binding strength; 0 for tokens that are not binary operators.
int precedence(Tok t) {
    // The numbers do not group anything: expression only checks that they do not rise along a
    // chain of operators.
    switch (t) {
        case Tok::Or: return 1;
        case Tok::And: return 2;
        case Tok::Equal: case Tok::NotEqual: case Tok::Less: case Tok::Greater:
        case Tok::LessEqual: case Tok::GreaterEqual: return 3;
        case Tok::Plus: case Tok::Minus: return 4;
        case Tok::Times: case Tok::Divide: case Tok::IntDivide: case Tok::Modulo: return 5;
        default: return 0;
    }
}

// A cursor, pos_, over the tokens of one line. It keeps references to the line and the names, so
// both must outlive it.
class LineParser {
public:
    LineParser(const std::string& line, int number, const Names& names)
        : line_(line), number_(number), names_(names), tokens_(tokenize(line, LineNames(names))) {}

    // Looking past the end gives the last token again instead of reading out of bounds. There must
    // be at least one token, since size() - 1 would wrap on an empty list.
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    bool at(Tok t) const { return peek().kind == t; }
    bool atName(const char* key) const { return at(Tok::Name) && peek().key == key; }
    Token next() { return tokens_[std::min(pos_++, tokens_.size() - 1)]; }
    void expect(Tok t, const char* what) {
        if (!at(t)) {
            // Tried first because it gives the better message for a mistyped command; it returns
            // if the words here do not look like one.
            failOnUnknownWords();
            fail(std::string("expected ") + what + describeHere());
        }
        ++pos_;
    }
    void expectEnd() {
        if (at(Tok::End)) return;
        failOnUnknownWords();
        fail("unexpected '" + peek().text + "' after the statement");
    }
    // Words after a name that names nothing: a mistyped name of several
    // words ("HOST ANSWER DIALOGUE", "Get Version").
    void failOnUnknownWords() const {
        Callee callee;
        // Acts only on two names in a row of which the earlier resolves to nothing. In "HOST
        // ANSWER DIALOGUE" the first word was already taken as a process variable, so the name is
        // gathered again from the token before pos_.
        if (!at(Tok::Name) || pos_ == 0 || tokens_[pos_ - 1].kind != Tok::Name || names_.resolve(tokens_[pos_ - 1].key, &callee))
            return;
        std::string name = tokens_[pos_ - 1].text;
        for (size_t i = pos_; i < tokens_.size() && tokens_[i].kind == Tok::Name; ++i) name += " " + tokens_[i].text;
        unknownCommand(name);
    }
    [[noreturn]] void unknownCommand(const std::string& name) const {
        std::string nearest = names_.nearest(name);
        fail("unknown command '" + name + "'" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?"));
    }
    std::string describeHere() const {
        return at(Tok::End) ? " at the end of the line" : ", found '" + peek().text + "'";
    }

    // Folds each operator into left as it comes, so 8-3-2 becomes (8-3)-2. Strength may stay level
    // or fall but not rise: 2*3+1 goes 5, 4 and passes, while 1+2*3 goes 4, 5 and fails. a=1 & b=2
    // goes 3, 2, 3, so b=2 needs parentheses.
    ExprPtr expression() {
        // Bounds the recursion, so no line can exhaust the stack.
        if (++depth_ > kMaxNesting) fail("expression nested more than " + std::to_string(kMaxNesting) + " deep");
        size_t start = pos_;
        ExprPtr left = unary();
        // Higher than any precedence, so the first operator passes.
        int lowest = 99;
        while (int p = precedence(peek().kind)) {
            Token op = next();
            if (p > lowest)
                fail("add parentheses: 4D evaluates operators from left to right, so '" + op.text + "' applies to everything before it");
            lowest = p;
            auto e = make(Expr::Binary);
            e->op = op.kind;
            e->left = std::move(left);
            e->right = unary();
            // Runs from the first token of the chain, so in 8-3-2 the inner node has the source
            // "8-3" and the outer one the whole text.
            finish(*e, start);
            left = std::move(e);
        }
        --depth_;
        return left;
    }

    // Reads a primary rather than an expression, so no operator can be part of the target outside
    // parentheses or an index.
    ExprPtr reference() {
        ExprPtr e = primary();
        if (!e->isReference()) fail("'" + e->source + "' is not a variable");
        return e;
    }

private:
    ExprPtr make(Expr::Kind kind) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = number_;
        return e;
    }

    // Copies the text from startToken through the last token consumed, so call it once all tokens
    // of the node are read. From column 4 to a last token at column 10 of length 3 it takes 10 + 3
    // - 4 = 9 characters.
    void finish(Expr& e, size_t startToken) {
        size_t from = tokens_[startToken].column;
        const Token& last = tokens_[pos_ - 1];
        e.source = line_.substr(from, last.column + last.length - from);
    }

    ExprPtr unary() {
        if (!at(Tok::Minus)) return primary();
        size_t start = pos_;
        next();
        // A minus before a number literal belongs to it, so -2147483648 is a longint.
        if (at(Tok::Longint) || at(Tok::Real)) {
            ExprPtr e = primary();
            if (e->literal.type == Type::Longint) e->literal.longint = static_cast<int32_t>(-static_cast<int64_t>(e->literal.longint));
            else e->literal.real = -e->literal.real;
            // 2147483648 is too large for a longint, so primary has made it a real. Once negated
            // it fits, and is turned back if it was written as an integer; -2147483648.0 has a
            // Real token and stays a real.
            if (e->literal.type == Type::Real && e->literal.real == -2147483648.0 && tokens_[pos_ - 1].kind == Tok::Longint)
                e->literal = Value::ofLongint(INT32_MIN);
            finish(*e, start);
            return e;
        }
        auto e = make(Expr::Unary);
        e->op = Tok::Minus;
        // A run of minus signs recurses here without passing through expression, so it has to
        // count against the same limit.
        if (++depth_ > kMaxNesting) fail("expression nested more than " + std::to_string(kMaxNesting) + " deep");
        e->left = unary();
        --depth_;
        finish(*e, start);
        return e;
    }

    ExprPtr primary() {
        size_t start = pos_;
        const Token t = peek();
        ExprPtr e;
        switch (t.kind) {
            case Tok::Longint:
                next();
                e = make(Expr::Literal);
                // An integer literal above 2147483647 becomes a real: 3000000000 is read as
                // 3000000000.0.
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
            case Tok::LParen: {
                next();
                e = expression();
                expect(Tok::RParen, "')'");
                // Returning here also skips the brace test at the end, so a variable in
                // parentheses cannot be indexed.
                return e;  // keeps the inner source text
            }
            case Tok::Local:
                next();
                e = make(Expr::Local);
                e->name = t.text;
                e->key = t.key;
                break;
            case Tok::Name: {
                next();
                const std::string& key = t.key;
                Callee callee;
                if (isKeyword(key)) fail("'" + t.text + "' cannot be used here");
                // Tested before resolve, so a command of the same name could not hide it.
                if (key == "document") {
                    e = make(Expr::Document);
                    e->name = t.text;
                } else if (names_.resolve(key, &callee)) {
                    e = make(Expr::Call);
                    e->name = t.text;
                    e->key = key;
                    e->callee = callee;
                    // The parentheses are optional: a command written without them is a call with
                    // no arguments.
                    if (at(Tok::LParen)) arguments(*e);
                } else if (at(Tok::LParen)) {
                    // An unresolved name standing alone is a process variable, but with a
                    // parenthesis after it it can only be a call.
                    unknownCommand(t.text);
                } else {
                    e = make(Expr::Process);
                    e->name = t.text;
                    e->key = key;
                }
                break;
            }
            case Tok::End: fail("expected an expression at the end of the line");
            default: fail("expected an expression, found '" + t.text + "'");
        }
        // The index is a full expression and may itself hold elements. The element is returned at
        // once, so a second pair of braces is not taken as another index.
        if (e->isVariable() && at(Tok::LBrace)) {
            next();
            auto element = make(Expr::Element);
            element->target = std::move(e);
            element->left = expression();
            expect(Tok::RBrace, "'}'");
            finish(*element, start);
            return element;
        }
        finish(*e, start);
        return e;
    }

    // "()" gives no arguments. After a semicolon another expression must follow, so "(1;)" fails
    // in primary.
    void arguments(Expr& call) {
        expect(Tok::LParen, "'('");
        if (at(Tok::RParen)) {
            next();
            return;
        }
        while (true) {
            call.args.push_back(expression());
            if (at(Tok::Semicolon)) {
                next();
                continue;
            }
            expect(Tok::RParen, "';' or ')'");
            return;
        }
    }

    const std::string& line_;
    int number_;
    const Names& names_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Parses one text once. The recursive block calls share the fields below, and current_ does not go
// back.
class ScriptParser {
public:
    ScriptParser(const std::string& text, const Names& names) : names_(names) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
    }

    Program run(const std::string& file) {
        Program p;
        p.file = file;
        std::string closer;
        // Without closers the outermost block reads on to the last line and leaves closer empty.
        p.statements = block({}, &closer);
        p.lastLine = static_cast<int>(lines_.size());
        return p;
    }

private:
    // Statements up to one of `closers` (lower-case keywords); answers which.
    std::vector<Stmt> block(const std::vector<const char*>& closers, std::string* closer, int opener = 0,
                            const char* openerName = nullptr) {
        std::vector<Stmt> out;
        // The outermost block has no closers and does not count as a level.
        if (!closers.empty() && ++depth_ > kMaxNesting)
            throw ScriptError("blocks nested more than " + std::to_string(kMaxNesting) + " deep", opener);
        // Its destructor removes the entry on each way out, exceptions included.
        OpenBlock openBlock(open_, closers);
        while (current_ < lines_.size()) {
            // Advanced before the line is read, so a nested block begins on the following line and
            // this loop goes on after that block's closer. The new value is also the line number
            // counted from 1.
            int number = static_cast<int>(++current_);
            try {
                LineParser lp(lines_[current_ - 1], number, names_);
                if (lp.at(Tok::End)) continue;
                std::string key = lp.at(Tok::Name) ? lp.peek().key : "";
                // The block's own closers are tried first, so a closer belongs to the innermost
                // block that waits for it.
                for (const char* c : closers)
                    if (key == c) {
                        lp.next();
                        lp.expectEnd();
                        *closer = key;
                        lastCloserLine_ = number;
                        // The one place where the depth goes down: a nested block that does not
                        // get here ends in an exception, which ends the parse.
                        --depth_;
                        return out;
                    }
                // If an If inside a For lacks its End if, the If's block meets "end for" and finds
                // it in the For's entry of open_, so the error names the If and its line. At the
                // outermost level open_ holds just an empty list, so the null openerName is not
                // used.
                if (key == "else" || key == "end if" || key == "end for" || key == "end while") {
                    // The closer of a block around this one: this block was
                    // left open, and its opening line is the one to mend.
                    for (const auto& outer : open_)
                        for (const char* c : outer)
                            if (key == c)
                                throw ScriptError(std::string("'") + openerName + "' is not closed by '" + spelled(closers.back()) +
                                                      "' before the '" + spelled(c) + "' of line " + std::to_string(number),
                                                  opener);
                    fail("'" + lp.peek().text + "' without its opening statement");
                }
                out.push_back(statement(lp, key, number));
            } catch (ScriptError& e) {
                // An error that already has a line, such as an opener's, keeps it while passing
                // through the enclosing blocks.
                if (e.line == 0) e.line = number;
                throw;
            }
        }
        if (!closers.empty())
            throw ScriptError(std::string("'") + openerName + "' is not closed by '" + spelled(closers.back()) + "'", opener);
        return out;
    }

    // A block keyword as scripts spell it.
    static std::string spelled(const std::string& key) {
        std::string s = key;
        if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    }

    // lp stands on the first token, and key is empty when that is not a name. A block statement
    // finishes its own line first, then lets block read the lines after it.
    Stmt statement(LineParser& lp, const std::string& key, int number) {
        Stmt s;
        s.line = number;
        if (key == "if" || key == "while") {
            lp.next();
            s.kind = key == "if" ? Stmt::If : Stmt::While;
            s.value = lp.expression();
            lp.expectEnd();
            std::string closer;
            if (s.kind == Stmt::If) {
                s.body = block({"else", "end if"}, &closer, number, "If");
                // Waits for End if alone, so a second Else is an error. Both parts give the line
                // of the If as their opener.
                if (closer == "else") s.elseBody = block({"end if"}, &closer, number, "If");
            } else {
                s.body = block({"end while"}, &closer, number, "While");
            }
            // Must be read right after the body, before another block overwrites it. With an Else
            // it is the line of the End if.
            s.endLine = lastCloserLine_;
            return s;
        }
        if (key == "for") {
            lp.next();
            s.kind = Stmt::For;
            lp.expect(Tok::LParen, "'(' after For");
            s.target = lp.reference();
            lp.expect(Tok::Semicolon, "';'");
            s.value = lp.expression();
            lp.expect(Tok::Semicolon, "';'");
            s.end = lp.expression();
            // The step is optional: with three parts in the parentheses s.step stays empty.
            if (lp.at(Tok::Semicolon)) {
                lp.next();
                s.step = lp.expression();
            }
            lp.expect(Tok::RParen, "')'");
            lp.expectEnd();
            std::string closer;
            s.body = block({"end for"}, &closer, number, "For");
            s.endLine = lastCloserLine_;
            return s;
        }
        // Assignments and calls both start as an expression; the token after it decides which one
        // this is.
        ExprPtr first = lp.expression();
        if (lp.at(Tok::Assign)) {
            if (!first->isReference()) fail("cannot assign to '" + first->source + "'");
            lp.next();
            s.kind = Stmt::Assign;
            s.target = std::move(first);
            s.value = lp.expression();
            lp.expectEnd();
            return s;
        }
        // Checked before the kind of expression, so leftover words are reported as an unknown
        // command rather than as a variable that is not a statement.
        lp.expectEnd();
        if (first->kind != Expr::Call) fail("'" + first->source + "' is not a statement; expected a command or an assignment");
        s.kind = Stmt::Call;
        s.value = std::move(first);
        return s;
    }

    // The closers the enclosing blocks wait for, outermost first, while a
    // block is read.
    class OpenBlock {
    public:
        OpenBlock(std::vector<std::vector<const char*>>& open, const std::vector<const char*>& closers) : open_(open) {
            open_.push_back(closers);
        }
        ~OpenBlock() { open_.pop_back(); }

    private:
        std::vector<std::vector<const char*>>& open_;
    };

    const Names& names_;
    std::vector<std::string> lines_;
    std::vector<std::vector<const char*>> open_;
    // Index of the next line to read, which equals the number, counted from 1, of the line read
    // last.
    size_t current_ = 0;
    int lastCloserLine_ = 0;
    int depth_ = 0;
};

}  // namespace

Program parse(const std::string& text, const std::string& file, const Names& names) {
    return ScriptParser(text, names).run(file);
}

}  // namespace harness::script
