#pragma once
// Editors bound by field name to the current row of a client dataset.
//
//   auto* f = new kit::Form(this, CTercero);            // owned by the window
//   f->text("TERC_NOM", "Nombre:");                      // max length = the field's size
//   f->number("PROV_CUPO", "Cupo:");                     // the typed-number rule
//   f->date("TERC_ANIV", "Aniversario:");                // the one date reading
//   f->check("TERC_CLIE", "Cliente");                    // "S" / "N"
//   f->choice("CUEN_TIPO", "Tipo", {{"N", "Nor&mal"}, {"I", "&Inventario"}});   // radio buttons
//   f->lookup("CIUD_COD", CCiudades, "CIUD_COD", "CIUD_NOM", "Ciudad:");
//   f->memo("TERC_OBS", "Observaciones:");
//   f->choice("FORM_FONT", fuentes, "Tipo de letra:");   // typed text, or one of the list
//   layout->addLayout(f->layout());                      // the labelled rows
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

#include "platform/ds/dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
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

class Form : public QObject {
    Q_OBJECT
public:
    Form(QWidget* owner, ds::ClientDataset* dataset);
    ~Form() override;

    ds::ClientDataset* dataset() const { return ds_; }
    QWidget* owner() const { return owner_; }

    // Editors, created as children of the owner and named `name` (the field's name when
    // empty). With a label they are also added to layout() as a labelled row.
    QLineEdit* text(const QString& field, const QString& label = {}, const QString& name = {});
    QLineEdit* number(const QString& field, const QString& label = {}, const QString& name = {});
    QLineEdit* date(const QString& field, const QString& label = {}, const QString& name = {});
    QPlainTextEdit* memo(const QString& field, const QString& label = {}, const QString& name = {});
    // A check box captioned `caption`, storing `on` / `off`.
    QCheckBox* check(const QString& field, const QString& caption, const QString& on = QStringLiteral("S"),
                     const QString& off = QStringLiteral("N"), const QString& name = {});
    // Radio buttons in a group box captioned `caption`, one per (value, text), storing the
    // value of the one checked (none checked for any other value). The box is named `name`
    // (the field's name when empty), each button that name + "_" + its value.
    QGroupBox* choice(const QString& field, const QString& caption,
                      const std::vector<std::pair<QString, QString>>& items, const QString& name = {});
    // A list showing source's nameField and storing its keyField; refilled when the source
    // is reopened or refreshed (while it is closed the list keeps what it showed).
    QComboBox* lookup(const QString& field, ds::ClientDataset* source, const QString& keyField,
                      const QString& nameField, const QString& label = {}, const QString& name = {});

    // An editable drop-down whose text is the text field's value: one of `items` or
    // whatever the user types (a value outside the list is shown and kept as it is).
    QComboBox* choice(const QString& field, const QStringList& items, const QString& label = {},
                      const QString& name = {});

    // The labelled rows (created on first use, not installed on any widget).
    QFormLayout* layout();
    void addRow(const QString& label, QWidget* widget);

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
        bool dirty = false;   // typed since the row was shown, not yet handed over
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
