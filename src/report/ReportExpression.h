#pragma once
// Expressions of a layout: what stands in square brackets in a text object and in a group's
// condition. Compiled once per object, evaluated for every band printed. Understood: data fields
// (GridRea."colReaNetto" or <GridRea."colReaNetto">), variables of the layout, numbers, 'texts',
// + - * / and comparisons, the aggregates SUM, COUNT, MIN, MAX, AVG with band argument and flags,
// Page#, TotalPages#, Date, Time, Line#, and a few text and format functions (Copy, IIF, Trim,
// UpperCase, LowerCase, FormatFloat, FormatDateTime, IntToStr, FloatToStr, DateToStr,
// StrToDate). Scripts are not run: anything else is refused at compile time.
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "report/ReportValue.h"

class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct ExprNode;
class AggregateRegistry;
enum class SystemValue { Page, TotalPages, Date, Time, Line };

// What an expression reads while it is evaluated.
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    virtual ReportValue field(const QString &dataSet, const QString &field) = 0;
    virtual ReportValue system(SystemValue which) = 0;
    virtual ReportValue aggregate(int slot) = 0;
    virtual ReportValue variable(const QString &name) = 0;
};

class Expression {
public:
    Expression() = default;
    explicit Expression(std::shared_ptr<const ExprNode> root)
        : m_root(std::move(root))
    {
    }
    // Throws ExpressionError naming what is not understood.
    static Expression compile(QStringView source, AggregateRegistry *aggregates);
    ReportValue evaluate(ExpressionScope &scope) const;
    bool isValid() const { return bool(m_root); }
    bool usesTotalPages() const { return m_usesTotalPages; }

private:
    std::shared_ptr<const ExprNode> m_root;
    bool m_usesTotalPages = false;
};

struct AggregateCall {
    enum class Function { Sum, Count, Min, Max, Avg };
    Function function = Function::Sum;
    Expression argument; // invalid for COUNT
    QString bandName; // empty: the data band of the page
    int flags = 0; // 1: count bands that are not shown, 2: running (never reset)
};

// Whoever compiles expressions keeps the aggregates they contain and hands out a slot for each.
class AggregateRegistry {
public:
    virtual ~AggregateRegistry() = default;
    virtual int addAggregate(AggregateCall call) = 0;
};

// The text of a text object: literal text and [expressions]. An expression that cannot be
// compiled prints nothing; its error is in errors().
class TextTemplate {
public:
    struct Part {
        QString literal; // printed as is when expression is invalid and source empty
        Expression expression;
        QString source;
    };
    static TextTemplate compile(const QString &text, AggregateRegistry *aggregates);
    const std::vector<Part> &parts() const { return m_parts; }
    const QStringList &errors() const { return m_errors; }
    bool usesTotalPages() const;
    bool hasExpressions() const;

private:
    std::vector<Part> m_parts;
    QStringList m_errors;
};
