/*
 * Offers a report's article range with its order and subtotals, and turns the choices into query
 * values, a sort order, listing groups and a title. The lists are fed by master-detail datasets:
 * locating a row in the master changes what the next list offers. The constructor builds and
 * connects, llene fills the range lists and valores reads them. Subt's position drives the sort
 * order and the groups, while the set of lists on display decides which range applies. valores may
 * complete the article boxes, so a title composed after it shows the completed range.
 */
#include "reports/rango_articulos.h"
#include "platform/page/listing.h"

#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "shell/informe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The position is the key: the enum below and kOrden in valores must keep this same order, and
// titulo shows the text itself.
const QStringList kSubt = {
    QStringLiteral("Ninguno"), QStringLiteral("Familia"), QStringLiteral("Familia-Grupo"),
    QStringLiteral("Familia-Grupo-Subgrupo"), QStringLiteral("Fabricante"), QStringLiteral("Fabricante-Marca"),
    QStringLiteral("Tarifa IVA")};
enum { Ninguno, Familia, FamiliaGrupo, FamiliaGrupoSubgrupo, Fabricante, FabricanteMarca, TarifaIva };

// A list showing code and name and yielding the code; the first item is empty (no bound).
const auto llene_lista = &VentanaInforme::lista_codigos;

QComboBox* lista(QWidget* padre, const char* nombre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

QString codigo(const QComboBox* c) { return c->currentData().toString(); }

// A pair judged together: both empty take the open default, else both as they stand.
std::pair<QString, QString> par(const QComboBox* desde, const QComboBox* hasta, const char* abierto_desde,
                                const char* abierto_hasta) {
    const QString a = codigo(desde), b = codigo(hasta);
    // The defaults are not put in for one side only: 05 and nothing gives {"05", ""}.
    if (a.isEmpty() && b.isEmpty()) return {QString::fromLatin1(abierto_desde), QString::fromLatin1(abierto_hasta)};
    return {a, b};
}

// A separate dataset with the same statement, so moving through it does not shift the row that the
// data module's own dataset stands on.
ds::ClientDataset* copia(QObject* dueno, const char* nombre, const ds::ClientDataset* origen) {
    return new ds::ClientDataset(dueno, QString::fromLatin1(nombre), origen->database(), origen->commandText());
}

} // namespace

RangoArticulos::RangoArticulos(VentanaInforme* v) : QObject(v) {
    // The window's own lists over the article data module's statements.
    TFamilia = copia(v, "TFamilia", fdmArt->TFamilia);
    TGrupos = copia(v, "TGrupos", fdmArt->TGrupos);
    // The groups follow the row TFamilia stands on, which is what the locate calls in grupos_de
    // and its siblings depend on.
    TGrupos->setMaster(TFamilia, QStringLiteral("FAIN_COD"));
    TSubgrupo = copia(v, "TSubgrupo", fdmArt->TSubgrupo);
    // Links on both codes, so a group code used in two families brings only the subgroups of its
    // own family.
    TSubgrupo->setMaster(TGrupos, QStringLiteral("FAIN_COD;GRIN_COD"));
    TMarcas = copia(v, "TMarcas", fdmArt->TMarcas);
    TSubmarca = copia(v, "TSubmarca", fdmArt->TSubmarca);
    TSubmarca->setMaster(TMarcas, QStringLiteral("MARC_COD"));

    auto* g4 = new QGroupBox(QStringLiteral("Orden y subtotales"), v);
    g4->setObjectName(QStringLiteral("GroupBox4"));
    auto* l4 = new QGridLayout(g4);
    Ord = lista(g4, "Ord");
    Ord->addItems({QStringLiteral("Código "), QStringLiteral("Descripción")});
    Subt = lista(g4, "Subt");
    Subt->addItems(kSubt);
    l4->addWidget(new QLabel(QStringLiteral("Ordenar por:"), g4), 0, 0);
    l4->addWidget(Ord, 0, 1);
    l4->addWidget(new QLabel(QStringLiteral("Subtotal por:"), g4), 1, 0);
    l4->addWidget(Subt, 1, 1);

    auto* g3 = new QGroupBox(QStringLiteral(" Rango de artículos"), v);
    g3->setObjectName(QStringLiteral("GroupBox3"));
    auto* l3 = new QGridLayout(g3);
    l3->addWidget(new QLabel(QStringLiteral("Desde:"), g3), 0, 1);
    l3->addWidget(new QLabel(QStringLiteral("Hasta:"), g3), 0, 2);
    ArtIni = new QLineEdit(g3);
    ArtIni->setObjectName(QStringLiteral("ArtIni"));
    ArtFin = new QLineEdit(g3);
    ArtFin->setObjectName(QStringLiteral("ArtFin"));
    ArtIni->setMaxLength(20);
    ArtFin->setMaxLength(20);
    l3->addWidget(new QLabel(QStringLiteral("Artículos:"), g3), 1, 0);
    l3->addWidget(ArtIni, 1, 1);
    l3->addWidget(ArtFin, 1, 2);
    LFamilias = new QLabel(QStringLiteral("Familias:"), g3);
    LGrupos = new QLabel(QStringLiteral("Grupos:"), g3);
    LSubgrupos = new QLabel(QStringLiteral("Subgrupos:"), g3);
    FamIni = lista(g3, "FamIni");
    FamFin = lista(g3, "FamFin");
    GrpIni = lista(g3, "GrpIni");
    GrpFin = lista(g3, "GrpFin");
    SubIni = lista(g3, "SubIni");
    SubFin = lista(g3, "SubFin");
    MarIni = lista(g3, "MarIni");
    MarFin = lista(g3, "MarFin");
    SubmIni = lista(g3, "SubmIni");
    SubmFin = lista(g3, "SubmFin");
    l3->addWidget(LFamilias, 2, 0);
    l3->addWidget(FamIni, 2, 1);
    l3->addWidget(FamFin, 2, 2);
    // Shares its cell with FamIni, as the other manufacturer and brand lists do with the family
    // and group ones; one set is shown at a time.
    l3->addWidget(MarIni, 2, 1);
    l3->addWidget(MarFin, 2, 2);
    l3->addWidget(LGrupos, 3, 0);
    l3->addWidget(GrpIni, 3, 1);
    l3->addWidget(GrpFin, 3, 2);
    l3->addWidget(SubmIni, 3, 1);
    l3->addWidget(SubmFin, 3, 2);
    l3->addWidget(LSubgrupos, 4, 0);
    l3->addWidget(SubIni, 4, 1);
    l3->addWidget(SubFin, 4, 2);
    // Matches Subt's first item, and is also the state that por_fabricante reads.
    for (QComboBox* c : {MarIni, MarFin, SubmIni, SubmFin}) c->hide();

    v->cuerpo_informe()->addWidget(g4);
    v->cuerpo_informe()->addWidget(g3);
    v->seleccionable(ArtIni, VentanaInforme::Elegible::Articulo, false);
    v->seleccionable(ArtFin, VentanaInforme::Elegible::Articulo, true);

    // Connected after Subt got its items, so that adding them does not run SubtChange in the
    // middle of the constructor.
    connect(Subt, &QComboBox::currentIndexChanged, this, [this] { SubtChange(); });
    // The group lists offer the groups of the family chosen last, the subgroup lists the
    // subgroups of the group chosen last, the brand lists the brands of the manufacturer.
    for (QComboBox* c : {FamIni, FamFin})
        connect(c, &QComboBox::activated, this, [this, c] { grupos_de(codigo(c)); });
    // activated fires only on the user's own choice, so refilling a list or setting its index from
    // code does not start the cascade again.
    for (QComboBox* c : {GrpIni, GrpFin})
        connect(c, &QComboBox::activated, this, [this, c] { subgrupos_de(codigo(c)); });
    for (QComboBox* c : {MarIni, MarFin})
        connect(c, &QComboBox::activated, this, [this, c] { marcas_de(codigo(c)); });
}

// Makes an empty upper bound follow the lower one. Call it once, since each call connects the
// handlers again. They run after the constructor's handlers, because Qt calls slots in connection
// order.
void RangoArticulos::complete_finales() {
    const std::pair<QComboBox*, QComboBox*> pares[] = {{GrpIni, GrpFin}, {SubIni, SubFin}, {MarIni, MarFin},
                                                        {SubmIni, SubmFin}};
    for (const auto& [desde, hasta] : pares)
        connect(desde, &QComboBox::activated, this, [desde, hasta] {
            if (!codigo(hasta).isEmpty() || codigo(desde).isEmpty()) return;
            // findData gives -1 when the upper list lacks the code; max turns that into 0, the
            // blank item.
            hasta->setCurrentIndex(std::max(0, hasta->findData(codigo(desde))));
        });
}

void RangoArticulos::llene() {
    llene_lista(FamIni, TFamilia, QStringLiteral("FAIN_COD"), QStringLiteral("FAIN_NOM"));
    llene_lista(FamFin, TFamilia, QStringLiteral("FAIN_COD"), QStringLiteral("FAIN_NOM"));
    llene_lista(MarIni, TMarcas, QStringLiteral("MARC_COD"), QStringLiteral("MARC_NOM"));
    llene_lista(MarFin, TMarcas, QStringLiteral("MARC_COD"), QStringLiteral("MARC_NOM"));
    // Fills the dependent lists from the row the dataset stands on, so they have entries before
    // the user picks a family.
    if (!TFamilia->isEmpty()) grupos_de(TFamilia->field(QStringLiteral("FAIN_COD")).asString());
    if (!TMarcas->isEmpty()) marcas_de(TMarcas->field(QStringLiteral("MARC_COD")).asString());
}

void RangoArticulos::grupos_de(const QString& familia) {
    // The blank item has no code, so the dataset stays where it was and the same family's groups
    // are offered again.
    if (!familia.isEmpty()) TFamilia->locate(QStringLiteral("FAIN_COD"), familia);
    for (QComboBox* c : {GrpIni, GrpFin}) llene_lista(c, TGrupos, QStringLiteral("GRIN_COD"), QStringLiteral("GRIN_NOM"));
    // Subgroups depend on the group in turn. Without groups there is no code to pass on, so their
    // lists are refilled directly and do not keep the former family's entries.
    if (!TGrupos->isEmpty()) subgrupos_de(TGrupos->field(QStringLiteral("GRIN_COD")).asString());
    else for (QComboBox* c : {SubIni, SubFin}) llene_lista(c, TSubgrupo, QStringLiteral("SGIN_COD"), QStringLiteral("SGIN_NOM"));
}

void RangoArticulos::subgrupos_de(const QString& grupo) {
    if (!grupo.isEmpty()) TGrupos->locate(QStringLiteral("GRIN_COD"), grupo);
    for (QComboBox* c : {SubIni, SubFin})
        llene_lista(c, TSubgrupo, QStringLiteral("SGIN_COD"), QStringLiteral("SGIN_NOM"));
}

// The names run one step off the labels: TMarcas holds what the window calls "Fabricantes", and
// TSubmarca what it calls "Marcas".
void RangoArticulos::marcas_de(const QString& fabricante) {
    if (!fabricante.isEmpty()) TMarcas->locate(QStringLiteral("MARC_COD"), fabricante);
    for (QComboBox* c : {SubmIni, SubmFin})
        llene_lista(c, TSubmarca, QStringLiteral("SUBM_COD"), QStringLiteral("SUBM_NOM"));
}

void RangoArticulos::SubtChange() {
    const int i = Subt->currentIndex();
    // The VAT rate goes with either set of lists, so the one on display stays: coming from
    // "Fabricante", valores still gives type M; coming from "Familia", G.
    if (i == TarifaIva) return;
    const bool fabricante = i == Fabricante || i == FabricanteMarca;
    for (QComboBox* c : {FamIni, FamFin, GrpIni, GrpFin, SubIni, SubFin}) c->setVisible(!fabricante);
    for (QComboBox* c : {MarIni, MarFin, SubmIni, SubmFin}) c->setVisible(fabricante);
    LFamilias->setText(fabricante ? QStringLiteral("Fabricantes:") : QStringLiteral("Familias:"));
    LGrupos->setText(fabricante ? QStringLiteral("Marcas:") : QStringLiteral("Grupos:"));
    LSubgrupos->setVisible(!fabricante);
}

bool RangoArticulos::por_fabricante() const {
    // isHidden tells whether the list itself was hidden, so the answer holds even before the
    // window is shown. Subt cannot be asked instead, because the VAT choice keeps either set.
    return !MarIni->isHidden();
}

RangoArticulos::Valores RangoArticulos::valores() {
    Valores v;
    v.orden = Ord->currentIndex() == 1 ? QStringLiteral("D") : QStringLiteral("C");
    v.clave = Ord->currentIndex() == 1 ? QStringLiteral("descripcion") : QStringLiteral("articulo");
    // A lone lower code means one article: A10 and nothing become A10 to A10. A lone upper code
    // keeps its empty lower bound.
    if (ArtFin->text().isEmpty()) ArtFin->setText(ArtIni->text());
    if (ArtIni->text().isEmpty() && ArtFin->text().isEmpty()) {
        ArtIni->setText(QStringLiteral("0"));
        ArtFin->setText(QStringLiteral("zz"));
    }
    v.artIni = ArtIni->text();
    v.artFin = ArtFin->text();
    // tipo tells what r1 to r4 bound: manufacturer and brand for M, family and group for G.
    if (por_fabricante()) {
        v.tipo = QStringLiteral("M");
        std::tie(v.r1, v.r2) = par(MarIni, MarFin, "", "zz");
        std::tie(v.r3, v.r4) = par(SubmIni, SubmFin, "", "zz");
    } else {
        v.tipo = QStringLiteral("G");
        std::tie(v.r1, v.r2) = par(FamIni, FamFin, "", "zz");
        std::tie(v.r3, v.r4) = par(GrpIni, GrpFin, "0", "zz");
        std::tie(v.subIni, v.subFin) = par(SubIni, SubFin, "0", "zzz");
        // Kept apart because the defaults 0 and zzz that par puts in no longer show that nothing
        // was chosen; filtre_subgrupos then adds no condition.
        v.subgrupos_abiertos = codigo(SubIni).isEmpty() && codigo(SubFin).isEmpty();
    }
    // The grouping columns come first so that each group's rows stay together. "Familia-Grupo"
    // with "Descripción" gives " order by codfami, codgrupo, descripcion".
    static const char* const kOrden[] = {"", "codfami, ", "codfami, codgrupo, ", "codfami, codgrupo, codsubg, ",
                                          "codmarc, ", "codmarc, codsubm, ", "codiva, "};
    v.order_by = QStringLiteral(" order by ") + QString::fromLatin1(kOrden[std::max(0, Subt->currentIndex())]) + v.clave;
    return v;
}

// These names must be the ones that niveles_en adds and niveles returns.
QStringList RangoArticulos::todos_los_niveles() {
    return {QStringLiteral("Fami"), QStringLiteral("Grupo"), QStringLiteral("SubGrupo"), QStringLiteral("Marca"),
            QStringLiteral("Subm"), QStringLiteral("Iva")};
}

void RangoArticulos::niveles_en(page::Listing& l) const {
    l.addGroup(QStringLiteral("Fami"), QStringLiteral("CODFAMI"), QStringLiteral("Familia: {CODFAMI} {NOMFAMI}"),
               QStringLiteral("Total familia {CODFAMI}"));
    l.addGroup(QStringLiteral("Grupo"), QStringLiteral("CODGRUPO"), QStringLiteral("Grupo: {CODGRUPO} {NOMGRUPO}"),
               QStringLiteral("Total grupo {CODGRUPO}"));
    l.addGroup(QStringLiteral("SubGrupo"), QStringLiteral("CODSUBG"), QStringLiteral("Subgrupo: {CODSUBG} {NOMSUBG}"),
               QStringLiteral("Total subgrupo {CODSUBG}"));
    l.addGroup(QStringLiteral("Marca"), QStringLiteral("CODMARC"), QStringLiteral("Fabricante: {CODMARC} {NOMMARC}"),
               QStringLiteral("Total fabricante {CODMARC}"));
    l.addGroup(QStringLiteral("Subm"), QStringLiteral("CODSUBM"), QStringLiteral("Marca: {CODSUBM} {NOMSUBM}"),
               QStringLiteral("Total marca {CODSUBM}"));
    l.addGroup(QStringLiteral("Iva"), QStringLiteral("CODIVA"), QStringLiteral("Tarifa IVA: {CODIVA} {NOMIVA}"),
               QStringLiteral("Total tarifa {CODIVA}"));
    const QStringList activos = niveles();
    // Each level gets an explicit state, so the levels not chosen are switched off and not left at
    // a default.
    for (const QString& n : todos_los_niveles()) l.setGroupEnabled(n, activos.contains(n));
}

QStringList RangoArticulos::niveles() const {
    // Lists the levels from outer to inner, as kOrden sorts them. "Ninguno" and an index of -1
    // fall to the default, without groups.
    switch (Subt->currentIndex()) {
    case Familia: return {QStringLiteral("Fami")};
    case FamiliaGrupo: return {QStringLiteral("Fami"), QStringLiteral("Grupo")};
    case FamiliaGrupoSubgrupo: return {QStringLiteral("Fami"), QStringLiteral("Grupo"), QStringLiteral("SubGrupo")};
    case Fabricante: return {QStringLiteral("Marca")};
    case FabricanteMarca: return {QStringLiteral("Marca"), QStringLiteral("Subm")};
    case TarifaIva: return {QStringLiteral("Iva")};
    default: return {};
    }
}

void RangoArticulos::filtre_subgrupos(VentanaInforme::Consulta& c, const Valores& v) {
    if (v.subgrupos_abiertos) return;
    // Appended at the end, so c.sql must not have a where clause or an order by yet; v.order_by
    // has to be added after this.
    c.sql += QStringLiteral(" where en_rango(codsubg, :SUBINI, :SUBFIN) = 1");
    c.parametros.push_back({QStringLiteral("SUBINI"), v.subIni});
    c.parametros.push_back({QStringLiteral("SUBFIN"), v.subFin});
}

QString RangoArticulos::titulo(const QString& documentos, const QDate& desde, const QDate& hasta) const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    // documentos is joined without a separator, so the caller brings its own. With both article
    // boxes left empty, after valores the next part reads "Código :0...zz".
    return documentos + Ord->currentText() + QStringLiteral(":") + ArtIni->text() + QStringLiteral("...") +
           ArtFin->text() + QStringLiteral(" Fechas:") + desde.toString(f) + QStringLiteral("...") + hasta.toString(f) +
           QStringLiteral(" Agrup:") + Subt->currentText();
}
