/*
 * Lists the documents crossed with one document and opens the consultation of a chosen row. The
 * constructor takes type and id from fdm, builds the window, and hands abra the callback that runs
 * the query with them. Enter and F4 both lead to consulte, which passes the row's type and id to
 * consulta_tipo.
 */
#include "purchasing/crucesdoc.h"

#include "platform/core/literal.h"
#include "shell/consulta_por_tipo.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfcrucesdoc)

Tfcrucesdoc::Consulta Tfcrucesdoc::consulta(int tipo) {
    const consulta_tipo::Destino d = consulta_tipo::destino(tipo);
    // Only the pointers are copied, so the texts must outlive d.
    return {d.campo, d.ventana};
}

Tfcrucesdoc::Tfcrucesdoc(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fcrucesdoc"), L("Cruces de documentos")) {
    // Empty or non-numeric text becomes 0 here and in the id, and the query then runs with that 0.
    tipo_ = fdm->tipo_documento.trimmed().toInt();
    id_ = fdm->id_documento.trimmed().toInt();
    CCrucesdoc = datos(QStringLiteral("CCrucesdoc"), {});
    DBGridEh1 = rejilla(CCrucesdoc, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("USOORI"), L("Uso/Origen"), 50);
    DBGridEh1->addColumn(QStringLiteral("NOMTIPO"), L("Tipo doc."), 60);
    DBGridEh1->addColumn(QStringLiteral("PREFIJO"), L("Prefijo"), 40);
    DBGridEh1->addColumn(QStringLiteral("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(QStringLiteral("FECHA"), L("Fecha"), 70);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->onEnter = [this] { acciones([this] { consulte(); }); };
    DBNavigator1 = navegador(CCrucesdoc, QStringLiteral("DBNavigator1"), kit::NavMoves);
    BConsultar = boton(L("F4:consultar"), QStringLiteral("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    abra({330, 220}, {}, [this] {
        CCrucesdoc->openSql(L("select * from cruces_documentos(:TIPO, :ID) order by fecha desc"),
                            {{QStringLiteral("TIPO"), tipo_}, {QStringLiteral("ID"), id_}});
    });
}

void Tfcrucesdoc::consulte() {
    if (CCrucesdoc->isEmpty()) return;
    // Both fields come from the query without being grid columns; with several rows marked, only
    // the current one opens.
    consulta_tipo::abra(int(CCrucesdoc->field(QStringLiteral("TIPODES")).asInt()),
                        CCrucesdoc->field(QStringLiteral("ID")).asString());
}
