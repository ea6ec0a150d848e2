/*
 * Holds a grid column's settings and works out from them, and from the bound field, how a stored
 * value reads in a cell. Setters store their value and return the column so that calls can be
 * chained; where they call changed(), the grid's private part hears of it, with true when the
 * layout is affected. Alignment, number formatting and the whole-value rule ask field() anew each
 * time, so they fall back to defaults while no dataset is there.
 */
#include "platform/grid/grid.h"
#include "platform/grid/grid_parts.h"
#include "platform/kit/form.h"

namespace kit {

// The index is checked against the dataset's present field count, so an unbound column or an index
// past the end gives null; callers must test for it.
ds::Field* GridColumn::field() const {
    ds::ClientDataset* d = grid_->dataset();
    if (!d || fieldIndex_ < 0 || fieldIndex_ >= d->fieldCount()) return nullptr;
    return &d->field(fieldIndex_);
}

void GridColumn::changed(bool layout) { grid_->d->columnChanged(*this, layout); }

GridColumn& GridColumn::setTitle(const QString& t) {
    title_ = t;
    grid_->d->noteCaption(*this);
    changed(true);
    return *this;
}

// An empty title counts as not set, so setTitle() with an empty text brings the field's label
// back.
QString GridColumn::title() const {
    if (!title_.isEmpty()) return title_;
    if (ds::Field* f = field()) return f->displayLabel();
    return field_;
}

GridColumn& GridColumn::setWidth(int px) {
    width_ = px;
    changed(true);
    return *this;
}

// A hidden or not yet created section has no size above 0, and then the stored width_ answers.
int GridColumn::width() const {
    if (grid_->horizontalHeader()->count() > index_ && grid_->columnWidth(index_) > 0)
        return grid_->columnWidth(index_);
    return width_;
}

GridColumn& GridColumn::setAlignment(Qt::Alignment a) {
    align_ = a;
    changed();
    return *this;
}

bool GridColumn::numeric() const {
    ds::Field* f = field();
    return f && (f->type() == ds::FieldType::Integer || f->type() == ds::FieldType::Decimal ||
                 f->type() == ds::FieldType::Float);
}

// True for values that mislead when cut, as a number without its last digits does.
bool GridColumn::keepsWhole() const {
    if (kind_ == ColumnKind::Lookup && lookupShowsName_) return false;   // a name, shown for a code
    if (numeric()) return true;
    const ds::Field* f = field();
    if (!f) return false;
    const ds::FieldType t = f->type();
    return t == ds::FieldType::Date || t == ds::FieldType::Time || t == ds::FieldType::Timestamp || kit::holdsCode(*f);
}

// Zero flags mean that no alignment was set, and the kind and field decide.
Qt::Alignment GridColumn::alignment() const {
    if (align_) return align_;
    if (kind_ == ColumnKind::Check || kind_ == ColumnKind::Icon) return Qt::AlignCenter;
    return (numeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridColumn& GridColumn::setDisplayFormat(const QString& f) {
    format_ = f;
    changed();
    return *this;
}

GridColumn& GridColumn::setReadOnly(bool v) {
    readOnly_ = v;
    changed();
    return *this;
}

GridColumn& GridColumn::setVisible(bool v) {
    visible_ = v;
    changed(true);
    return *this;
}

GridColumn& GridColumn::setCheckBox(const QString& on, const QString& off) {
    kind_ = ColumnKind::Check;
    on_ = on;
    off_ = off;
    changed();
    return *this;
}

GridColumn& GridColumn::setPickList(const QStringList& items) {
    kind_ = ColumnKind::PickList;
    pick_ = items;
    return *this;
}

GridColumn& GridColumn::setLookupList(ds::ClientDataset* source, const QString& keyField, const QString& nameField) {
    kind_ = ColumnKind::Lookup;
    lookupDs_ = source;
    lookupKey_ = keyField;
    lookupName_ = nameField;
    return *this;
}

// Adds or replaces the icon of one value, so a column gets its set of icons by repeated calls.
GridColumn& GridColumn::setIcon(const QString& value, const QIcon& icon) {
    kind_ = ColumnKind::Icon;
    icons_[value] = icon;
    changed();
    return *this;
}

QIcon GridColumn::iconFor(const QString& value) const {
    auto it = icons_.find(value);
    return it == icons_.end() ? QIcon() : it->second;
}

GridColumn& GridColumn::setFooter(FooterKind kind, const QString& format, const QColor& background) {
    footerKind_ = kind;
    footerFormat_ = format;
    footerColor_ = background;
    changed(true);
    return *this;
}

GridColumn& GridColumn::setFooterText(const QString& text) {
    footerKind_ = FooterKind::Text;
    footerText_ = text;
    changed(true);
    return *this;
}

GridColumn& GridColumn::setLookupShowsName(bool v) {
    lookupShowsName_ = v;
    changed();
    return *this;
}

QString GridColumn::format(const fb::Value& v) const {
    if (v.isNull() || v.type() == fb::Type::Blob) return {};   // binary data has no text
    if (kind_ == ColumnKind::Lookup && lookupShowsName_ && lookupDs_) {
        // A code the lookup source does not have gives null here and falls through to be shown as
        // itself.
        const fb::Value name = lookupDs_->lookup(lookupKey_, {v}, lookupName_);
        if (!name.isNull()) return name.toString();
    }
    ds::Field* f = field();
    // The column's own format needs a numeric field, or no field at all; a value that does not
    // convert to a decimal goes on to plain text.
    if (!format_.isEmpty() && (!f || numeric())) {
        if (auto d = v.tryDecimal()) return ds::formatNumber(*d, format_);
    }
    return f ? shownText(*f, v) : v.toString();
}

} // namespace kit
