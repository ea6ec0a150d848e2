/*
 * Opens a stored document from its kind, series and number. Choosing a kind reloads its series
 * from the prefijos table, and F2 has the shared data module look the number up. That look-up
 * leaves the document's id in a shared string, which is then handed to the consultation window for
 * the kind.
 */
#include "shell/abrirdoc.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/consulta_por_tipo.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfabrirdoc)

namespace {

struct Clase {
    int tipo;
    const char* nombre;
};
// The number travels as the combo's item data and selects both the series and the destination. A
// kind added here also needs a destination with an id field, or abra_documento only answers that
// it is not available.
constexpr Clase kClases[] = {{14, "Ajuste de existencias"}, {27, "Plan de producción"}};

} // namespace

Tfabrirdoc::Tfabrirdoc(QWidget* parent) : TMarco(parent, "Fabrirdoc", "Abrir documento") {
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName("CBTipo");
    for (const Clase& c : kClases) CBTipo->addItem(QString::fromUtf8(c.nombre), c.tipo);
    CBPrefijo = new QComboBox(this);
    CBPrefijo->setObjectName("CBPrefijo");
    CBPrefijo->setEditable(true);
    // Pressing Enter on a typed series does not add it to the list.
    CBPrefijo->setInsertPolicy(QComboBox::NoInsert);
    ENumero = new QLineEdit(this);
    ENumero->setObjectName("ENumero");
    ENumero->setMaxLength(6);
    auto* filas = new QFormLayout;
    filas->addRow(L("Documento:"), CBTipo);
    filas->addRow(L("Prefijo:"), CBPrefijo);
    filas->addRow(L("Número:"), ENumero);
    cuerpo()->addLayout(filas);
    cuerpo()->addStretch(1);
    separe();
    BAbrir = boton(L("F2: Abrir"), "BAbrir", [this] { abra_documento(); }, Qt::Key_F2);
    BSalir = boton(L("Esc: Salir"), "BSalir", [this] { closeWindow(); });
    // Connected after the kinds are added, because the first addItem already changes the index and
    // would run the query too early. The first load happens on opening.
    connect(CBTipo, &QComboBox::currentIndexChanged, this, [this] { acciones([this] { lea_prefijos(); }); });
    abra({340, 170}, {}, [this] { lea_prefijos(); });
}

int Tfabrirdoc::tipo() const {
    return CBTipo->currentData().toInt();
}

void Tfabrirdoc::lea_prefijos() {
    // Read before clear(), which also empties the edit text.
    const QString escrito = CBPrefijo->currentText();
    CBPrefijo->clear();
    fb::Statement st(fdm->Velmora, L("select pref_pre from prefijos where tido_cod = ? order by pref_pre"));
    st.bind(0, tipo());
    st.execute();
    while (st.next()) CBPrefijo->addItem(st.value(0).toString());
    // What was typed stays; otherwise the kind's first series is offered.
    if (!escrito.isEmpty()) CBPrefijo->setCurrentText(escrito);
}

// Returns true only after the document's window has been asked to open; each earlier exit leaves
// this window open with its entries.
bool Tfabrirdoc::abra_documento() {
    const int t = tipo();
    const QString prefijo = CBPrefijo->currentText().trimmed();
    const QString numero = ENumero->text().trimmed();
    if (numero.isEmpty()) {
        kit::dialogs::information(L("Digite el número del documento."), this);
        ENumero->setFocus();
        return false;
    }
    const consulta_tipo::Destino destino = consulta_tipo::destino(t);
    // A kind whose destination names no id field gives a null pointer here, and the user is told
    // before any search is made.
    QString* campo = destino.campo ? campos_id::campo(QString::fromLatin1(destino.campo)) : nullptr;
    if (!campo) {
        fdm->mostrar_advertencia(ventanas::mensaje_no_disponible(QString::fromLatin1(destino.ventana)));
        return false;
    }
    // The number test writes the id it finds; nothing may be left from an earlier one.
    campo->clear();
    const bool hay = fdm->existe_numero(t, prefijo, numero);
    const QString id = kit::take(*campo);
    if (!hay) {
        kit::dialogs::information(L("No se encontró el documento ") + CBTipo->currentText() + u' ' + prefijo + u'-' +
                                      Tfdm::complete_numero(numero) + u'.',
                                  this);
        ENumero->setFocus();
        return false;
    }
    // Found without an id counts as a failure, so no window is opened on an empty key.
    if (id.isEmpty()) return false;   // the look-up failed and was reported
    consulta_tipo::abra(t, id);
    closeWindow();
    return true;
}
