/*
 * Builds a box of "from" and "to" bounds for articles and their classification, and turns what the
 * user chose into a listas_precios::Rango. The lists run on datasets of their own, chained master
 * to detail, so picking a family or brand moves the master row and refills the lists below it. The
 * window opens the two top datasets before llene(); after that the user's choices drive the
 * refills. An article can also be fetched through the search window, which hands its code back
 * through fdm->articulo_elegido.
 */
#include "masterdata/rango_precios.h"
#include "platform/core/literal.h"

#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "platform/kit/form.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <tuple>

namespace {

QString codigo(const QComboBox* c) {
    return c->currentData().toString();
}

// The rows of d (name shown, code kept) after an empty entry; the code chosen before stays
// chosen when it is still offered.
void llene_lista(QComboBox* c, const ds::ClientDataset& d, const QString& clave, const QString& nombre) {
    // Read before the refill, because fillList rebuilds the entries that hold the code.
    const QString antes = codigo(c);
    kit::fillList(c, d, clave, nombre);
    const QSignalBlocker quieto(c);
    c->insertItem(0, QString(), QString());
    // findData gives -1 when the old code is no longer offered; max turns that into 0, the empty
    // entry.
    c->setCurrentIndex(std::max(0, c->findData(antes)));
}

} // namespace

RangoPrecios::RangoPrecios(QWidget* parent, const QString& titulo_marcas, const QString& titulo_submarcas)
    : QGroupBox(L(" Rango de artículos"), parent) {
    setObjectName(L("GRango"));
    // Each copy takes the database and query of its fdmArt counterpart but keeps its own current
    // row, so a locate here does not move the shared dataset.
    auto copia = [this](const char* nombre, const ds::ClientDataset* origen) {
        return new ds::ClientDataset(this, QString::fromLatin1(nombre), origen->database(), origen->commandText());
    };
    TFamilia = copia("TFamilia", fdmArt->TFamilia);
    TGrupos = copia("TGrupos", fdmArt->TGrupos);
    TGrupos->setMaster(TFamilia, L("FAIN_COD"));
    TSubgrupo = copia("TSubgrupo", fdmArt->TSubgrupo);
    // Linked by family and group together, so subgroups are matched on both codes and not on the
    // group code alone.
    TSubgrupo->setMaster(TGrupos, L("FAIN_COD;GRIN_COD"));
    TMarcas = copia("TMarcas", fdmArt->TMarcas);
    TSubmarca = copia("TSubmarca", fdmArt->TSubmarca);
    TSubmarca->setMaster(TMarcas, L("MARC_COD"));

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(L("Desde:"), this), 0, 1);
    l->addWidget(new QLabel(L("Hasta:"), this), 0, 2);
    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(20);
        return e;
    };
    auto lista = [this](const char* nombre) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    ArtIni = caja("ArtIni");
    ArtFin = caja("ArtFin");
    FamIni = lista("FamIni");
    FamFin = lista("FamFin");
    GrpIni = lista("GrpIni");
    GrpFin = lista("GrpFin");
    SubIni = lista("SubIni");
    SubFin = lista("SubFin");
    MarIni = lista("MarIni");
    MarFin = lista("MarFin");
    SbmIni = lista("SbmIni");
    SbmFin = lista("SbmFin");
    const std::tuple<QString, QWidget*, QWidget*> filas[] = {
        {L("Artículos:"), ArtIni, ArtFin}, {L("Familias:"), FamIni, FamFin}, {L("Grupos:"), GrpIni, GrpFin},
        {L("Subgrupos:"), SubIni, SubFin}, {titulo_marcas, MarIni, MarFin},  {titulo_submarcas, SbmIni, SbmFin}};
    int fila = 1;
    for (const auto& [titulo, desde, hasta] : filas) {
        l->addWidget(new QLabel(titulo, this), fila, 0);
        l->addWidget(desde, fila, 1);
        l->addWidget(hasta, fila, 2);
        ++fila;
    }

    // activated is emitted for a user's choice only, so refilling lists from code does not start
    // these handlers again. Both boxes of a row refill the same pair of lists, so the last choice
    // decides.
    for (QComboBox* c : {FamIni, FamFin})
        connect(c, &QComboBox::activated, this, [this, c] { grupos_de(codigo(c)); });
    for (QComboBox* c : {GrpIni, GrpFin})
        connect(c, &QComboBox::activated, this, [this, c] { subgrupos_de(codigo(c)); });
    for (QComboBox* c : {MarIni, MarFin})
        connect(c, &QComboBox::activated, this, [this, c] { submarcas_de(codigo(c)); });
}

void RangoPrecios::llene() {
    for (QComboBox* c : {FamIni, FamFin})
        llene_lista(c, *TFamilia, L("FAIN_COD"), L("FAIN_NOM"));
    for (QComboBox* c : {MarIni, MarFin})
        llene_lista(c, *TMarcas, L("MARC_COD"), L("MARC_NOM"));
    grupos_de({});
    submarcas_de({});
}

void RangoPrecios::grupos_de(const QString& familia) {
    // An empty code skips the locate: TFamilia stays on its row and the lists are filled from that
    // row.
    if (!familia.isEmpty())
        TFamilia->locate(L("FAIN_COD"), familia);
    for (QComboBox* c : {GrpIni, GrpFin})
        llene_lista(c, *TGrupos, L("GRIN_COD"), L("GRIN_NOM"));
    // The group lists have just changed, so the subgroup lists must follow.
    subgrupos_de({});
}

void RangoPrecios::subgrupos_de(const QString& grupo) {
    if (!grupo.isEmpty())
        TGrupos->locate(L("GRIN_COD"), grupo);
    for (QComboBox* c : {SubIni, SubFin})
        llene_lista(c, *TSubgrupo, L("SGIN_COD"), L("SGIN_NOM"));
}

void RangoPrecios::submarcas_de(const QString& marca) {
    if (!marca.isEmpty())
        TMarcas->locate(L("MARC_COD"), marca);
    for (QComboBox* c : {SbmIni, SbmFin})
        llene_lista(c, *TSubmarca, L("SUBM_COD"), L("SUBM_NOM"));
}

void RangoPrecios::busque_articulos() {
    for (QLineEdit* e : {ArtIni, ArtFin})
        e->installEventFilter(this);
}

bool RangoPrecios::eventFilter(QObject* objeto, QEvent* evento) {
    // Other events and other objects keep the normal handling; past this test objeto is one of the
    // two line edits, which the cast below relies on.
    if (evento->type() != QEvent::MouseButtonDblClick || (objeto != ArtIni && objeto != ArtFin))
        return QGroupBox::eventFilter(objeto, evento);
    pide_articulo_ = static_cast<QLineEdit*>(objeto);
    fdmArt->abra_busqueda_articulo(pide_articulo_->text());
    // The double click ends here, so the line edit does not also select a word.
    return true;
}

void RangoPrecios::tome_articulo() {
    // Window activation happens for many reasons; without a picked code and a box that asked,
    // nothing is taken or changed.
    if (fdm->articulo_elegido.isEmpty() || !pide_articulo_)
        return;
    pide_articulo_->setText(kit::take(fdm->articulo_elegido));
}

listas_precios::Rango RangoPrecios::valores(bool hasta_es_desde) const {
    // For example, "A1" and empty give A1 to A1 for articles; a family "05" and empty stays "05"
    // and empty unless hasta_es_desde is set. Empty and "20" stays as it is in every row.
    auto par = [hasta_es_desde](QString desde, QString hasta, bool articulos) {
        if (desde.isEmpty() && hasta.isEmpty())
            return std::pair{QString(), L("zz")};
        if (hasta.isEmpty() && (articulos || hasta_es_desde))
            hasta = desde;
        return std::pair{desde, hasta};
    };
    listas_precios::Rango r;
    std::tie(r.codini, r.codfin) = par(ArtIni->text(), ArtFin->text(), true);
    std::tie(r.famini, r.famfin) = par(codigo(FamIni), codigo(FamFin), false);
    std::tie(r.grpini, r.grpfin) = par(codigo(GrpIni), codigo(GrpFin), false);
    std::tie(r.subini, r.subfin) = par(codigo(SubIni), codigo(SubFin), false);
    std::tie(r.marini, r.marfin) = par(codigo(MarIni), codigo(MarFin), false);
    std::tie(r.sbmini, r.sbmfin) = par(codigo(SbmIni), codigo(SbmFin), false);
    return r;
}
