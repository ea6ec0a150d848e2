#pragma once
// Editors bound by field name to the current row of a client dataset.
//
//   auto* f = new kit::Form(this, CTercero);            // owned by the window
//   f->text("TERC_NOM", "Nombre:");                      // max length = the field's size
//   f->number("PROV_CUPO", "Cupo:");                     // the typed-number rule
//   f->date("TERC_ANIV", "Aniversario:");                // the one date reading
//   f->check("TERC_CLIE", "Cliente");                    // "S" / "N", a row of layout()
//   f->choice("CUEN_TIPO", "Tipo", {{"N", "Nor&mal"}, {"I", "&Inventario"}});   // radio buttons
//   grid->addWidget(f->check("TERC_PROV", "Acreedor", "S", "N", "CBProv", kit::Form::Detached));
//   f->lookup("CIUD_COD", CCiudades, "CIUD_COD", "CIUD_NOM", "Ciudad:");
//   f->memo("TERC_OBS", "Observaciones:");
//   f->choice("FORM_FONT", fuentes, "Tipo de letra:");   // typed text, or one of the list
//   layout->addLayout(f->layout());                      // the labelled rows
//   f->setRowsPerColumn(6);                              // long forms in columns side by side
//
// The row is shown in the editors when the dataset opens, scrolls, is cancelled or
// reloaded, and after a change rule writes a field. What the user types goes to the field
// when the editor is left (a check box or a list at once), so the field's change rules
// run; a value the field refuses shows the dataset's message and the typed text stays in
// the editor for correction. Nothing reaches the database until the window applies.
// commit() hands over typing still in progress (a window does it before a bound key's
// action, see kit::commitTyping).
// Each editor's caption (its label, or captionOf when the window placed the label itself,
// read once the owner shows) becomes the field's caption in the dataset's messages.
//
// Numbers are shown through the field's display format; a number field kept with two
// decimals (amounts, prices) that has none shows "#,##0.00" (see shownText).

#include "platform/ds/dataset.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QWidget;

namespace kit {

// Fills a list with a dataset's rows: the name shown, the code as item data (text).
void fillList(QComboBox* list, const ds::ClientDataset& source, const QString& keyField, const QString& nameField);

// The caption a user reads for `editor`: the text of a label whose buddy it is; else of
// the label before it in its layout (a form layout's row label, the nearest label to its
// left in a grid layout's row or in a row box, a label right above it in a column),
// looked for in the enclosing layouts while none is found; a check box's or group box's
// own text. "" when there is none.
QString captionOf(const QWidget* editor);
// Text of a field's value as editors and grids show it: the field's display format, or
// "#,##0.00" for a number field with two decimals that has none.
QString shownText(const ds::Field& f, const fb::Value& v);
QString shownFormat(const ds::Field& f);   // the format shownText uses ("" none)
// An amount as the editors show one: "#,##0.00".
QString amountText(const Decimal& d);

// The most characters a text box is made wide for: a wider column (a name, an e-mail, a
// note) scrolls in a box of this many, so that forms of several columns still fit their
// windows. The names and descriptions a company keeps are shorter than that.
inline constexpr int kBoxChars = 40;
// The most characters of a text the program sets in a box (a name, an address, an e-mail
// read from the database) that the box keeps as its least width, so the window shows the
// value whole: the longest names and addresses a company keeps. A longer text scrolls.
inline constexpr int kFilledChars = 60;
// The least characters of its text a box keeps when its window is short of room: enough
// to tell the value; the rest scrolls in the box.
inline constexpr int kLeastChars = 10;

// The longest text field that holds a code rather than a name: an article, account or
// third party's code, a NIT, a series, a document number, a reference. Names,
// descriptions, addresses and notes are longer.
inline constexpr int kCodeChars = 20;
// A field whose values are codes (a text of at most kCodeChars characters): its box and
// its grid column keep the widest value they hold whole, as a figure's do; names and
// descriptions give way first.
bool holdsCode(const ds::Field& f);

// A text box sized for what it shows. Its size hint is the width it wants (fitChars,
// fitText, fitCode); its minimum only a useful part of that: kLeastChars characters of a
// text, the figure or code it shows whole. A window with the room gives every box the
// width it wants; one short of room narrows its boxes toward their minimum before anything
// scrolls. Without fitChars, fitText or fitCode it is a plain line editor. A text set while
// the box is not being typed in shows from its start.
class Box : public QLineEdit {
    Q_OBJECT
public:
    explicit Box(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width wanted (0: the line editor's own) and the least kept, frame included (and
    // the room of the buttons shown inside the box, such as a date box's calendar button).
    int wantedWidth() const;
    int leastWidth() const;
    // The box shows its text whole (a figure, a code): it never keeps less than that.
    bool keepsWhole() const { return figure_; }

private:
    friend void fitChars(Box* box, int chars);
    friend void fitText(Box* box, const QString& sample);
    friend void fitCode(Box* box, int chars);
    int frame() const;   // what the box adds to its text's width (textFrame)
    int wanted_ = 0;       // the text's width wanted, frame aside
    int least_ = 0;        // a text box's least text width
    bool figure_ = false;  // the least is the text shown, whole (a figure or a code)
    int shownLeast_ = 0;   // a figure's least as last told to the layout
};

// What a line editor adds to its text's width: the style's frame and margins and the
// buttons shown inside it, read off the line editor's own size hint (made for 17 'x').
int textFrame(const QLineEdit* e);

// Makes `box` want the width of `chars` characters of its font, frame and margins included
// (at most kBoxChars), and keep at least kLeastChars of them. The Form's text boxes take
// their field's size.
void fitChars(Box* box, int chars);
// Makes `box` want the width of the figure `sample` whole (a nine-digit amount, a date)
// and keep the figure it shows whole. The Form's number and date boxes take one.
void fitText(Box* box, const QString& sample);
// Makes `box` want the width of a code of `chars` digits and keep the code it shows whole,
// however wide its letters ("DEMO" in a box of four). The Form's boxes of fields that hold
// codes (holdsCode) take their field's size.
void fitCode(Box* box, int chars);

// A form layout whose rows may also be laid out in several columns side by side, each with
// its own label and field columns, top to bottom then left to right (Form::layout() is one).
// With one column it is QFormLayout as it is.
class FormLayout : public QFormLayout {
public:
    using QFormLayout::QFormLayout;
    // As many columns as needed for at most `rows` rows each, the rows shared evenly; 0:
    // one column. Hidden rows take no room.
    void setRowsPerColumn(int rows);
    int rowsPerColumn() const { return perColumn_; }

    // Short of the width its columns need at their least, the rows go in fewer columns
    // (as many as that width holds, down to one), each row keeping its least width: the
    // form gets taller rather than cutting what its boxes show. Its least width is one
    // column's, its least height that of all its columns; its height at a width is the
    // height of the columns laid at that width.
    QSize sizeHint() const override { return spread() ? measure(false, perColumn_) : QFormLayout::sizeHint(); }
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return spread() || QFormLayout::hasHeightForWidth(); }
    int heightForWidth(int w) const override;
    int minimumHeightForWidth(int w) const override { return heightForWidth(w); }
    void setGeometry(const QRect& r) override;

private:
    struct Row {
        QLayoutItem* label = nullptr;
        QLayoutItem* field = nullptr;   // the field, or the item spanning both columns
        bool spans = false;
    };
    struct Column {
        std::vector<Row> rows;
        int label = 0, field = 0, span = 0;   // widths
        int spacing = 0;                      // between label and field
        int width() const { return std::max(label > 0 ? label + spacing + field : field, span); }
    };
    std::vector<Row> rowsShown() const;
    bool spread() const { return perColumn_ > 0 && int(rowsShown().size()) > perColumn_; }
    // The rows in columns of at most `per` rows each.
    std::vector<Column> columns(bool least, int per) const;
    // The most rows a column takes at `width` (the layout's, margins included): the
    // fewest rows whose columns fit that width at their least, one column when none does.
    int perColumnAt(int width) const;
    int hSpacing() const;
    int vSpacing() const;
    int gap() const { return 3 * hSpacing(); }
    static int rowHeight(const Row& r);   // its least: rows are laid so
    QSize measure(bool least, int per) const;

    int perColumn_ = 0;
};

// The memo editor of a Form: never shorter than two lines of its text (a plain text editor
// would settle for its scroll bars' room).
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    int lines() const { return lines_; }
    void setLines(int lines);

private:
    int lines_ = 2;
};
// A short memo: exactly `lines` lines of its text tall (at least that, for a plain editor).
void setLines(QPlainTextEdit* memo, int lines);

class Form : public QObject {
    Q_OBJECT
public:
    Form(QWidget* owner, ds::ClientDataset* dataset);
    ~Form() override;

    ds::ClientDataset* dataset() const { return ds_; }
    QWidget* owner() const { return owner_; }

    // Where check() and choice() put the box they create: a row of layout() (under the
    // labelled editors' column), or nowhere, for a caller that places it itself.
    enum Place { Row, Detached };

    // Editors, created as children of the owner and named `name` (the field's name when
    // empty). With a label they are also added to layout() as a labelled row.
    QLineEdit* text(const QString& field, const QString& label = {}, const QString& name = {});
    QLineEdit* number(const QString& field, const QString& label = {}, const QString& name = {});
    QLineEdit* date(const QString& field, const QString& label = {}, const QString& name = {});
    Memo* memo(const QString& field, const QString& label = {}, const QString& name = {});
    // A check box captioned `caption`, storing `on` / `off`.
    QCheckBox* check(const QString& field, const QString& caption, const QString& on = QStringLiteral("S"),
                     const QString& off = QStringLiteral("N"), const QString& name = {}, Place place = Row);
    // Radio buttons in a group box captioned `caption`, one per (value, text), storing the
    // value of the one checked (none checked for any other value). The box is named `name`
    // (the field's name when empty), each button that name + "_" + its value.
    QGroupBox* choice(const QString& field, const QString& caption,
                      const std::vector<std::pair<QString, QString>>& items, const QString& name = {},
                      Place place = Row);
    // A list showing source's nameField and storing its keyField; refilled when the source
    // is reopened or refreshed (while it is closed the list keeps what it showed).
    QComboBox* lookup(const QString& field, ds::ClientDataset* source, const QString& keyField,
                      const QString& nameField, const QString& label = {}, const QString& name = {});
    // What the list of `field` shows while the dataset has no row: the item of the code
    // `code` gives, the one a row started then takes, so the box shows what will be stored
    // (without it, or for a code the list lacks, nothing is chosen). Shown again as the
    // list's source is read again or moves to another row.
    void showWithoutRow(const QString& field, std::function<QString()> code);

    // An editable drop-down whose text is the text field's value: one of `items` or
    // whatever the user types (a value outside the list is shown and kept as it is).
    QComboBox* choice(const QString& field, const QStringList& items, const QString& label = {},
                      const QString& name = {});

    // The labelled rows (created on first use, not installed on any widget).
    QFormLayout* layout();
    void addRow(const QString& label, QWidget* widget);
    // Lays the rows out in as many columns side by side as needed for at most `rows` rows
    // each (the rows shared evenly, top to bottom then left to right); 0: one column.
    void setRowsPerColumn(int rows);

    QWidget* editor(const QString& field) const;   // nullptr when the field has none
    // Shows the current row in every editor, dropping typing in progress.
    void load();
    // Hands every editor's pending typing to its field; false when a value was refused (its
    // text stays in the editor, the message was shown).
    bool commit();
    bool hasPendingTyping() const;
    void setReadOnly(bool v);

private:
    enum class Kind { Text, Number, Date, Memo, Check, Lookup, Choice, Radio };
    struct Binding {
        Kind kind;
        QString field;
        QPointer<QWidget> widget;
        QString on, off;
        QStringList values;   // Radio: the value of each button, in order
        QPointer<ds::ClientDataset> source;
        QString keyField, nameField;
        std::function<QString()> withoutRow;   // Lookup: the code shown while there is no row
        bool dirty = false;   // typed since the row was shown, not yet handed over
        bool sized = false;   // a figure's box was given its width
        // Line editors: the value last found shown and the editor's text then, so a refresh
        // of an unchanged field leaves the editor alone without reading its text back.
        const ds::Field* shownField = nullptr;
        fb::Value shownValue;
        QString shownText;
    };
    Binding& bind(Kind kind, const QString& field, QWidget* w, const QString& label, const QString& name);
    QLineEdit* lineEditor(Kind kind, const QString& field, const QString& label, const QString& name);
    void show(Binding& b);
    // The bindings not being typed in show the row again: all of them, or only those
    // showing `changed` (and the calculated and looked-up fields, which follow any field).
    void refresh(const ds::Field* changed);
    bool write(Binding& b);
    void fillList(Binding& b);
    bool ensureEditing();
    ds::Field* fieldOf(const Binding& b) const;
    static bool showsValue(const ds::Field& f, const QString& text);
    // The editor's caption for its field, when the field has none yet.
    void noteCaption(const Binding& b);
    bool eventFilter(QObject* obj, QEvent* ev) override;

    QWidget* owner_;
    QPointer<ds::ClientDataset> ds_;
    std::vector<Binding> bindings_;
    QFormLayout* layout_ = nullptr;
    bool loading_ = false;
    bool writing_ = false;
    // The editors were loaded as the row went back to browsing: the whole-row change the
    // dataset reports next (a post's or a cancel's) is already shown.
    bool loadedAtBrowse_ = false;
    bool captionsRead_ = false;   // the owner showed: the placed labels were read
};

} // namespace kit
