#pragma once
// Expressions over a row: filters ("SUCU_ID = 3 OR SUCU_ID = 0", "PRAR_AUTO = 'S'") and
// aggregates ("SUM(fcde_dtomonto*fcde_cant)"). Parsed once into a tree, evaluated per row.

#include "platform/fb/firebird.h"

#include <functional>
#include <memory>
#include <vector>

namespace ds {

class Expression {
public:
    // Resolves a field name (case-insensitive) to a column index; -1 when unknown.
    using Resolver = std::function<int(const QString& name)>;
    // Reads a column of the row being evaluated.
    using Reader = std::function<fb::Value(int column)>;

    // Throws DatasetError(Expression) on a syntax error or an unknown field.
    static Expression parse(const QString& text, const Resolver& resolve);

    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    bool isEmpty() const;
    fb::Value evaluate(const Reader& read) const;
    // Filter truth: NULL and false are false.
    bool test(const Reader& read) const;

    // Aggregate form: SUM/COUNT/MIN/MAX/AVG(expr) or COUNT(*). False for a row expression.
    bool isAggregate() const;
    // Folds the aggregate over rows: `rows` calls its argument once per row with a reader.
    fb::Value aggregate(const std::function<void(const std::function<void(const Reader&)>&)>& rows) const;

    struct Node;
private:
    std::unique_ptr<Node> root_;
    int aggFn_ = 0;   // 0 none, 1 SUM, 2 COUNT, 3 MIN, 4 MAX, 5 AVG
};

// Ordering used by filters, sort and locate: NULL first, numbers by value, text by code
// point (or case-insensitive), dates and times chronologically. Text compared with a date
// is read as a date.
int compareValues(const fb::Value& a, const fb::Value& b, bool caseInsensitive = false);

} // namespace ds
