/*
 * Compiles expression text into a tree of ExprNode with a recursive-descent Parser and evaluates
 * that tree against an ExpressionScope, which supplies fields, system values, aggregates and
 * variables. Precedence runs from or, and, a single comparison, + and -, * and /, unary minus and
 * not, down to literals, parentheses and references. Aggregate calls are handed to an
 * AggregateRegistry while parsing, and the tree keeps only the slot number the scope later
 * resolves. TextTemplate cuts a text into literal runs and bracketed expressions, collecting
 * compile errors instead of throwing them.
 */
#include "report/ReportExpression.h"

#include <cmath>

#include "report/ReportFormat.h"

enum class Builtin {
    Copy,
    Iif,
    Trim,
    Upper,
    Lower,
    FormatFloat,
    FormatDateTime,
    IntToStr,
    FloatToStr,
    DateToStr,
    StrToDate
};

// Which members count depends on op: literal for Literal, dataSet and name for Field, system for
// System, slot for Aggregate, name for Variable and Binary, builtin and args for Call; Neg and Not
// keep their operand in args[0].
struct ExprNode {
    enum class Op { Literal, Field, System, Aggregate, Variable, Neg, Not, Binary, Call };
    Op op = Op::Literal;
    ReportValue literal;
    QString dataSet; // Field
    QString name; // Field, Variable; operator text of Binary
    SystemValue system = SystemValue::Page;
    int slot = -1;
    Builtin builtin = Builtin::Copy;
    std::vector<std::shared_ptr<const ExprNode>> args;
};

namespace {
using NodePtr = std::shared_ptr<ExprNode>;

struct BuiltinName {
    const char16_t *name;
    Builtin builtin;
    int arity;
};
// Names are matched case-insensitively; arity is checked only after all arguments are parsed, so a
// wrong count fails with the expected number.
constexpr BuiltinName builtins[] = {
    {u"Copy", Builtin::Copy, 3},
    {u"IIF", Builtin::Iif, 3},
    {u"Trim", Builtin::Trim, 1},
    {u"UpperCase", Builtin::Upper, 1},
    {u"LowerCase", Builtin::Lower, 1},
    {u"FormatFloat", Builtin::FormatFloat, 2},
    {u"FormatDateTime", Builtin::FormatDateTime, 2},
    {u"IntToStr", Builtin::IntToStr, 1},
    {u"FloatToStr", Builtin::FloatToStr, 1},
    {u"DateToStr", Builtin::DateToStr, 1},
    {u"StrToDate", Builtin::StrToDate, 1},
};

class Parser {
public:
    Parser(QStringView source, AggregateRegistry *aggregates)
        : m_src(source)
        , m_aggregates(aggregates)
    {
    }

    // The whole source must be consumed: text left after a complete expression fails, quoting at
    // most 20 of the remaining characters.
    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        skipSpace();
        if (m_pos < m_src.size())
            fail(QStringLiteral("unerwartetes \u201E%1\u201C").arg(m_src.mid(m_pos).left(20)));
        return node;
    }
    // Set when TotalPages# appears anywhere in the source, including inside a function argument or
    // an aggregate's argument; compile copies it into the Expression.
    bool usesTotalPages = false;

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ExpressionError(QStringLiteral("Ausdruck \u201E%1\u201C: %2").arg(m_src.toString(), what));
    }
    void skipSpace()
    {
        while (m_pos < m_src.size() && m_src[m_pos].isSpace())
            ++m_pos;
    }
    // A plain prefix match with no word boundary, which is why callers list longer operators
    // before their prefixes.
    bool take(QStringView token)
    {
        skipSpace();
        if (m_src.mid(m_pos).startsWith(token)) {
            m_pos += token.size();
            return true;
        }
        return false;
    }
    // Case-insensitive and only at a word end, so in "orange" the "or" is not taken and the whole
    // word stays an identifier.
    bool takeWord(QStringView word)
    {
        skipSpace();
        const qsizetype end = m_pos + word.size();
        if (m_src.mid(m_pos).startsWith(word, Qt::CaseInsensitive)
            && (end >= m_src.size() || !(m_src[end].isLetterOrNumber() || m_src[end] == u'_'))) {
            m_pos = end;
            return true;
        }
        return false;
    }
    static NodePtr binary(const QString &op, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<ExprNode>();
        node->op = ExprNode::Op::Binary;
        node->name = op;
        node->args = {std::move(left), std::move(right)};
        return node;
    }

    // Left-associative: "a or b or c" becomes (a or b) or c.
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (takeWord(u"or"))
            left = binary(QStringLiteral("or"), left, parseAnd());
        return left;
    }
    NodePtr parseAnd()
    {
        NodePtr left = parseComparison();
        while (takeWord(u"and"))
            left = binary(QStringLiteral("and"), left, parseComparison());
        return left;
    }
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        // Two-character operators come first so that "<=" is not read as "<" followed by "=". Only
        // one comparison is taken: in "a = b = c" the rest "= c" is left over and parseAll fails.
        for (const char16_t *op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
            if (take(op))
                return binary(QString::fromUtf16(op), left, parseAdditive());
        }
        return left;
    }
    NodePtr parseAdditive()
    {
        // Left-associative, so "10 - 3 - 2" becomes (10 - 3) - 2, which is 5.
        NodePtr left = parseTerm();
        for (;;) {
            if (take(u"+"))
                left = binary(QStringLiteral("+"), left, parseTerm());
            else if (take(u"-"))
                left = binary(QStringLiteral("-"), left, parseTerm());
            else
                return left;
        }
    }
    NodePtr parseTerm()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (take(u"*"))
                left = binary(QStringLiteral("*"), left, parseUnary());
            else if (take(u"/"))
                left = binary(QStringLiteral("/"), left, parseUnary());
            else
                return left;
        }
    }
    // Unary operators bind tighter than * and /, so "-2 * 3" is (-2) * 3; they nest, so "- -5"
    // gives 5.
    NodePtr parseUnary()
    {
        if (take(u"-")) {
            auto node = std::make_shared<ExprNode>();
            node->op = ExprNode::Op::Neg;
            node->args = {parseUnary()};
            return node;
        }
        if (takeWord(u"not")) {
            auto node = std::make_shared<ExprNode>();
            node->op = ExprNode::Op::Not;
            node->args = {parseUnary()};
            return node;
        }
        return parsePrimary();
    }

    // Letters, digits and underscores, plus one trailing '#', so that "Page#" and "Line#" come out
    // as one name; returns an empty string when the current character starts none of these.
    QString parseIdentifier()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_src.size() && (m_src[m_pos].isLetterOrNumber() || m_src[m_pos] == u'_'))
            ++m_pos;
        if (m_pos < m_src.size() && m_src[m_pos] == u'#')
            ++m_pos;
        return m_src.mid(start, m_pos - start).toString();
    }
    // Expects m_pos on the opening quote and leaves it after the closing one. Inside single quotes
    // a doubled quote stands for one ("'it''s'" gives it's); inside double quotes a doubled quote
    // ends the text.
    QString parseQuoted(QChar quote)
    {
        QString text;
        for (++m_pos; m_pos < m_src.size(); ++m_pos) {
            if (m_src[m_pos] == quote) {
                if (m_pos + 1 < m_src.size() && m_src[m_pos + 1] == quote && quote == u'\'') {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return text;
            }
            text += m_src[m_pos];
        }
        fail(QStringLiteral("Anführungszeichen nicht geschlossen"));
    }

    NodePtr parsePrimary()
    {
        skipSpace();
        if (m_pos >= m_src.size())
            fail(QStringLiteral("Ausdruck endet zu früh"));
        const QChar c = m_src[m_pos];
        auto node = std::make_shared<ExprNode>();
        if (c == u'\'') {
            node->literal = ReportValue::fromText(parseQuoted(c));
            return node;
        }
        // A number must start with a digit, so ".5" is rejected; there is no exponent form.
        if (c.isDigit()) {
            const qsizetype start = m_pos;
            while (m_pos < m_src.size() && (m_src[m_pos].isDigit() || m_src[m_pos] == u'.'))
                ++m_pos;
            node->literal = ReportValue::fromNumber(m_src.mid(start, m_pos - start).toDouble());
            return node;
        }
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = parseOr();
            if (!take(u")"))
                fail(QStringLiteral("\u201E)\u201C fehlt"));
            return inner;
        }
        // A '<' in operand position opens a bracketed reference such as <Zeitraum>; after an
        // operand the same character is a comparison instead.
        if (c == u'<') {
            ++m_pos;
            NodePtr inner = parseReference();
            if (!take(u">"))
                fail(QStringLiteral("\u201E>\u201C fehlt"));
            return inner;
        }
        if (c.isLetter() || c == u'_')
            return parseReference();
        fail(QStringLiteral("unerwartetes \u201E%1\u201C").arg(c));
    }

    // A data field, system value, variable or function call.
    NodePtr parseReference()
    {
        const QString ident = parseIdentifier();
        if (ident.isEmpty())
            fail(QStringLiteral("Name erwartet"));
        auto node = std::make_shared<ExprNode>();
        skipSpace();
        // A field needs a '.' followed by a letter or a double quote, as in GridRea.Name or
        // GridRea."Full name".
        if (m_pos + 1 < m_src.size() && m_src[m_pos] == u'.'
            && (m_src[m_pos + 1] == u'"' || m_src[m_pos + 1].isLetter())) {
            ++m_pos;
            node->op = ExprNode::Op::Field;
            node->dataSet = ident;
            node->name = m_src[m_pos] == u'"' ? parseQuoted(u'"') : parseIdentifier();
            return node;
        }
        if (take(u"("))
            return parseCall(ident);
        static const std::pair<const char16_t *, SystemValue> systems[]
            = {{u"Page#", SystemValue::Page}, {u"TotalPages#", SystemValue::TotalPages}, {u"Date", SystemValue::Date},
                {u"Time", SystemValue::Time}, {u"Line#", SystemValue::Line}};
        for (const auto &[name, value] : systems) {
            if (ident.compare(QStringView(name), Qt::CaseInsensitive) == 0) {
                node->op = ExprNode::Op::System;
                node->system = value;
                usesTotalPages |= value == SystemValue::TotalPages;
                return node;
            }
        }
        // True and False become the numbers 1 and 0, matched case-insensitively.
        if (ident.compare(u"True", Qt::CaseInsensitive) == 0 || ident.compare(u"False", Qt::CaseInsensitive) == 0) {
            node->literal = ReportValue::fromNumber(ident.compare(u"True", Qt::CaseInsensitive) == 0 ? 1 : 0);
            return node;
        }
        // Every other name is a variable, looked up by the scope only when evaluated, so an
        // unknown name is not a compile error here.
        node->op = ExprNode::Op::Variable;
        node->name = ident;
        return node;
    }

    std::vector<NodePtr> parseArguments()
    {
        std::vector<NodePtr> args;
        // An empty list is allowed here, but every builtin needs at least one argument, so
        // "Trim()" fails the arity check in parseCall.
        if (take(u")"))
            return args;
        do
            args.push_back(parseOr());
        while (take(u","));
        if (!take(u")"))
            fail(QStringLiteral("\u201E)\u201C fehlt"));
        return args;
    }

    // Aggregates are matched before builtins, both case-insensitively; any other name followed by
    // "(" fails to compile.
    NodePtr parseCall(const QString &name)
    {
        static const std::pair<const char16_t *, AggregateCall::Function> aggregates[]
            = {{u"SUM", AggregateCall::Function::Sum}, {u"COUNT", AggregateCall::Function::Count},
                {u"MIN", AggregateCall::Function::Min}, {u"MAX", AggregateCall::Function::Max},
                {u"AVG", AggregateCall::Function::Avg}};
        for (const auto &[aggName, function] : aggregates) {
            if (name.compare(QStringView(aggName), Qt::CaseInsensitive) == 0)
                return parseAggregate(function);
        }
        for (const BuiltinName &entry : builtins) {
            if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) != 0)
                continue;
            auto node = std::make_shared<ExprNode>();
            node->op = ExprNode::Op::Call;
            node->builtin = entry.builtin;
            for (NodePtr &arg : parseArguments())
                node->args.push_back(std::move(arg));
            if (int(node->args.size()) != entry.arity)
                fail(QStringLiteral("%1 erwartet %2 Argumente").arg(name).arg(entry.arity));
            return node;
        }
        fail(QStringLiteral("Funktion %1 wird nicht unterstützt").arg(name));
    }

    // Accepted forms: SUM(expr), SUM(expr, Band), SUM(expr, Band, flags), and for COUNT only
    // COUNT(Band) or COUNT(Band, flags), since COUNT takes no expression. Without a registry every
    // aggregate fails to compile.
    NodePtr parseAggregate(AggregateCall::Function function)
    {
        if (!m_aggregates)
            fail(QStringLiteral("Summen sind hier nicht möglich"));
        AggregateCall call;
        call.function = function;
        if (function != AggregateCall::Function::Count) {
            call.argument = Expression(parseOr());
            if (!take(u",")) {
                if (!take(u")"))
                    fail(QStringLiteral("\u201E)\u201C fehlt"));
                return aggregateNode(std::move(call));
            }
        }
        skipSpace();
        call.bandName = parseIdentifier();
        if (take(u",")) {
            skipSpace();
            const qsizetype start = m_pos;
            // Only a run of digits is read; when none follows the comma, toInt of the empty text
            // gives 0 and a non-digit must then be the ")" or parsing fails.
            while (m_pos < m_src.size() && m_src[m_pos].isDigit())
                ++m_pos;
            call.flags = m_src.mid(start, m_pos - start).toInt();
        }
        if (!take(u")"))
            fail(QStringLiteral("\u201E)\u201C fehlt"));
        return aggregateNode(std::move(call));
    }
    NodePtr aggregateNode(AggregateCall call)
    {
        auto node = std::make_shared<ExprNode>();
        node->op = ExprNode::Op::Aggregate;
        node->slot = m_aggregates->addAggregate(std::move(call));
        return node;
    }

    QStringView m_src;
    qsizetype m_pos = 0;
    AggregateRegistry *m_aggregates;
};

// Text is true unless empty or "False" in any case, so 'no' counts as true; every other value is
// true when its number is not zero.
bool isTrue(const ReportValue &v)
{
    return v.type == ReportValue::Type::Text ? !v.text.isEmpty() && v.text.compare(u"False", Qt::CaseInsensitive) != 0
                                             : v.toNumber() != 0.0;
}

// Null counts as numeric, so Null + 5 adds as numbers instead of joining texts.
bool numeric(const ReportValue &v)
{
    return v.type == ReportValue::Type::Number || v.type == ReportValue::Type::Null;
}

ReportValue evaluateNode(const ExprNode &node, ExpressionScope &scope);

ReportValue evaluateBinary(const ExprNode &node, ExpressionScope &scope)
{
    const QString &op = node.name;
    const ReportValue a = evaluateNode(*node.args[0], scope);
    // and and or evaluate the right side only when the left side does not already decide the
    // result.
    if (op == u"and")
        return ReportValue::fromNumber(isTrue(a) && isTrue(evaluateNode(*node.args[1], scope)) ? 1 : 0);
    if (op == u"or")
        return ReportValue::fromNumber(isTrue(a) || isTrue(evaluateNode(*node.args[1], scope)) ? 1 : 0);
    const ReportValue b = evaluateNode(*node.args[1], scope);
    const bool numbers = numeric(a) && numeric(b);
    // + adds when both sides are numeric and otherwise joins their texts, so 'Nr. ' + 5 gives
    // text; -, * and / always convert both sides to numbers.
    if (op == u"+") {
        if (numbers)
            return ReportValue::fromNumber(a.toNumber() + b.toNumber());
        return ReportValue::fromText(a.toText() + b.toText());
    }
    if (op == u"-")
        return ReportValue::fromNumber(a.toNumber() - b.toNumber());
    if (op == u"*")
        return ReportValue::fromNumber(a.toNumber() * b.toNumber());
    if (op == u"/") {
        const double divisor = b.toNumber();
        // Dividing by zero gives an empty ReportValue rather than an infinity.
        return divisor == 0.0 ? ReportValue() : ReportValue::fromNumber(a.toNumber() / divisor);
    }
    // Two numeric sides compare as numbers; otherwise both are compared as texts, case-sensitively
    // and character by character.
    const int order = numbers ? (a.toNumber() < b.toNumber() ? -1
                              : a.toNumber() > b.toNumber()  ? 1
                                                             : 0)
                              : QString::compare(a.toText(), b.toText());
    bool result = false;
    if (op == u"=")
        result = order == 0;
    else if (op == u"<>")
        result = order != 0;
    else if (op == u"<")
        result = order < 0;
    else if (op == u">")
        result = order > 0;
    else if (op == u"<=")
        result = order <= 0;
    else
        result = order >= 0;
    return ReportValue::fromNumber(result ? 1 : 0);
}

ReportValue evaluateCall(const ExprNode &node, ExpressionScope &scope)
{
    // Arguments are evaluated only when asked for, so IIF evaluates just the chosen branch.
    auto arg = [&](size_t i) { return evaluateNode(*node.args[i], scope); };
    switch (node.builtin) {
    case Builtin::Copy: {
        const QString text = arg(0).toText();
        const auto start = qsizetype(arg(1).toNumber());
        const auto count = qsizetype(arg(2).toNumber());
        // start is 1-based: Copy('Hallo', 2, 3) gives "all"; a start below 1 or a count of zero or
        // less gives an empty text.
        return ReportValue::fromText(start < 1 || count <= 0 ? QString() : text.mid(start - 1, count));
    }
    case Builtin::Iif: return isTrue(arg(0)) ? arg(1) : arg(2);
    case Builtin::Trim: return ReportValue::fromText(arg(0).toText().trimmed());
    case Builtin::Upper: return ReportValue::fromText(arg(0).toText().toUpper());
    case Builtin::Lower: return ReportValue::fromText(arg(0).toText().toLower());
    case Builtin::FormatFloat:
        return ReportValue::fromText(ReportFormat::formatFloat(arg(0).toText(), arg(1).toNumber()));
    case Builtin::FormatDateTime:
        return ReportValue::fromText(ReportFormat::formatDateTime(arg(0).toText(), ReportFormat::toDateTime(arg(1))));
    // Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    case Builtin::IntToStr: return ReportValue::fromText(QString::number(qint64(std::llround(arg(0).toNumber()))));
    case Builtin::FloatToStr: return ReportValue::fromText(ReportValue::fromNumber(arg(0).toNumber()).toText());
    case Builtin::DateToStr: {
        const QDateTime value = ReportFormat::toDateTime(arg(0));
        // The time is set to midnight so that the text carries the date alone; a value that does
        // not convert to a valid date and time gives an empty text.
        return ReportValue::fromText(
            value.isValid() ? ReportValue::fromDateTime(QDateTime(value.date(), QTime(0, 0))).toText() : QString());
    }
    case Builtin::StrToDate: return ReportValue::fromDateTime(ReportFormat::toDateTime(arg(0)));
    }
    return ReportValue();
}

ReportValue evaluateNode(const ExprNode &node, ExpressionScope &scope)
{
    switch (node.op) {
    case ExprNode::Op::Literal: return node.literal;
    case ExprNode::Op::Field: return scope.field(node.dataSet, node.name);
    case ExprNode::Op::System: return scope.system(node.system);
    case ExprNode::Op::Aggregate: return scope.aggregate(node.slot);
    case ExprNode::Op::Variable: return scope.variable(node.name);
    case ExprNode::Op::Neg: return ReportValue::fromNumber(-evaluateNode(*node.args[0], scope).toNumber());
    case ExprNode::Op::Not: return ReportValue::fromNumber(isTrue(evaluateNode(*node.args[0], scope)) ? 0 : 1);
    case ExprNode::Op::Binary: return evaluateBinary(node, scope);
    case ExprNode::Op::Call: return evaluateCall(node, scope);
    }
    return ReportValue();
}

// Index of the ']' that closes the '[' at open, skipping quoted texts and nested brackets.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // Starting at the '[' itself makes depth 1 there, so the matching ']' is the one that brings
    // depth back to 0; -1 means it never does.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || (c == u'"' && i > open + 1)) {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']' && --depth == 0) {
            return i;
        }
    }
    return -1;
}
} // namespace

Expression Expression::compile(QStringView source, AggregateRegistry *aggregates)
{
    Parser parser(source, aggregates);
    Expression expression;
    expression.m_root = parser.parseAll();
    expression.m_usesTotalPages = parser.usesTotalPages;
    return expression;
}

ReportValue Expression::evaluate(ExpressionScope &scope) const
{
    // A null root, as left by a failed compile in TextTemplate, evaluates to an empty ReportValue.
    return m_root ? evaluateNode(*m_root, scope) : ReportValue();
}

TextTemplate TextTemplate::compile(const QString &text, AggregateRegistry *aggregates)
{
    TextTemplate result;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : closingBracket(text, open);
        // A '[' without its closing ']' and everything after it stay literal text.
        if (close < 0) {
            literal += text.mid(i);
            break;
        }
        literal += text.mid(i, open - i);
        if (!literal.isEmpty())
            result.m_parts.push_back({std::exchange(literal, QString()), Expression(), QString()});
        Part part;
        part.source = text.mid(open + 1, close - open - 1);
        try {
            // A part whose expression fails keeps its source and a null expression; the message
            // goes to m_errors and compiling goes on with the next part.
            part.expression = Expression::compile(part.source, aggregates);
        } catch (const ExpressionError &e) {
            result.m_errors << e.message();
        }
        result.m_parts.push_back(std::move(part));
        // Continues right after the ']', so the next search for '[' starts past the whole
        // bracketed part.
        i = close + 1;
    }
    if (!literal.isEmpty())
        result.m_parts.push_back({literal, Expression(), QString()});
    return result;
}

bool TextTemplate::usesTotalPages() const
{
    for (const Part &part : m_parts) {
        if (part.expression.usesTotalPages())
            return true;
    }
    return false;
}

bool TextTemplate::hasExpressions() const
{
    // Literal parts have an empty source, so any bracketed part with text counts, even one that
    // failed to compile; "[]" has an empty source and does not.
    for (const Part &part : m_parts) {
        if (!part.source.isEmpty())
            return true;
    }
    return false;
}
