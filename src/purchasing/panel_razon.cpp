/*
 * Builds a small panel that asks why a document is being annulled, and hands the answer back
 * through razon and motivo. The constructor lays out the text box and the button and leaves the
 * panel hidden. con_motivos may add a motive list, and muestre resets and shows everything. The
 * owner reads the answers after that.
 */
#include "purchasing/panel_razon.h"

#include "platform/core/literal.h"
#include "shell/fdm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLargoRazon = 255;
} // namespace

PanelRazon::PanelRazon(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PRazon"));
    setFrameShape(QFrame::StyledPanel);
    auto* caja = new QVBoxLayout(this);
    caja->addWidget(new QLabel(L("Indique la razon por la cual está anulando este documento :"), this));
    MRazon = new QPlainTextEdit(this);
    MRazon->setObjectName(QStringLiteral("MRazon"));
    MRazon->setMaximumHeight(60);
    MRazon->installEventFilter(this);
    // setPlainText fires textChanged again, but the second pass finds 255 characters and returns
    // at the size test. A paste of 300 characters keeps the first 255, with the cursor at the end.
    connect(MRazon, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MRazon->toPlainText();
        if (t.size() <= kLargoRazon) return;
        MRazon->setPlainText(t.left(kLargoRazon));
        MRazon->moveCursor(QTextCursor::End);
    });
    caja->addWidget(MRazon);
    BContinuar = new QPushButton(L("F5:Continuar"), this);
    BContinuar->setObjectName(QStringLiteral("BContinuar"));
    BContinuar->setAutoDefault(false);
    caja->addWidget(BContinuar, 0, Qt::AlignRight);
    hide();
}

void PanelRazon::con_motivos() {
    CBMotivo = new QComboBox(this);
    CBMotivo->setObjectName(QStringLiteral("CBMotivo"));
    // Index 2 puts the list after the label (0) and the text box (1), pushing the button to 3.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, CBMotivo);
}

void PanelRazon::muestre() {
    MRazon->clear();
    if (CBMotivo) {
        CBMotivo->clear();
        CBMotivo->addItem(L("Debe seleccionar un motivo..."));
        fb::Statement q(fdm->Velmora, L("select moan_id, moan_nom from motivo_anulacion order by moan_id"));
        // The id travels as item data, which motivo reads back; the prompt on row 0 carries none.
        q.execute();
        while (q.next()) CBMotivo->addItem(q.value(1).toString(), QVariant::fromValue(q.value(0).toInt()));
        CBMotivo->setCurrentIndex(0);
    }
    show();
    MRazon->setFocus();
}

QString PanelRazon::razon() const { return MRazon->toPlainText(); }

fb::Value PanelRazon::motivo() const {
    // An index of -1, a list without entries, also gives NULL.
    if (!CBMotivo || CBMotivo->currentIndex() <= 0) return {};
    return fb::Value(int(CBMotivo->currentData().toLongLong()));
}

bool PanelRazon::requerida() {
    return fdm->configuracion(L("GENERAL"), L("GENERAL"), L("ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS"))
               .trimmed() == QLatin1String("SI");
}

bool PanelRazon::eventFilter(QObject* o, QEvent* e) {
    // One paragraph: Enter breaks no line in the reason.
    if (o == MRazon && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
    }
    return QFrame::eventFilter(o, e);
}
