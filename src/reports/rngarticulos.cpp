/*
 * Prints the article catalogue in one of four layouts, chosen by two check boxes and by the kind
 * of lists on show. compone_consulta turns the boxes into the statement and sorts the rows by the
 * grouping; prepare_trabajo loads the layout, hides the group bands not chosen and binds the rows
 * to it. diseno_propio builds each layout in code, with the same band names that prepare_trabajo
 * switches. The position in rango->Subt ties all this together: the sort keys and the bands are
 * both looked up by it, so a new grouping has to be added in each place.
 */
#include "reports/rngarticulos.h"

#include "reports/rango_articulos.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "platform/page/metrics.h"
#include "shell/plantillas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

const QStringList Tfrngarticulos::kColumnasExportacion = {
    QStringLiteral("ARTI_COD"),      QStringLiteral("ARTI_DES"),     QStringLiteral("ARTI_DESCORTA"),
    QStringLiteral("FAMI_COD"),      QStringLiteral("FAMI_NOM"),     QStringLiteral("GRUP_COD"),
    QStringLiteral("GRUP_NOM"),      QStringLiteral("SUBG_COD"),     QStringLiteral("SUBG_NOM"),
    QStringLiteral("MARC_COD"),      QStringLiteral("MARC_NOM"),     QStringLiteral("SUBM_COD"),
    QStringLiteral("SUBM_NOM"),      QStringLiteral("ARTI_IVA"),     QStringLiteral("ARTI_INALC"),
    QStringLiteral("ARTI_PORCARAN"), QStringLiteral("ARTI_UNIDAD"),  QStringLiteral("ESAR_NOM"),
    QStringLiteral("ARTI_EXIST"),    QStringLiteral("ARTI_PESOAUTO"), QStringLiteral("ARTI_INVIMA"),
    QStringLiteral("ARTI_VIDAUTIL"), QStringLiteral("ARTI_PRECIO"),  QStringLiteral("ARTI_DTOMAX"),
    QStringLiteral("ARTI_TIPOCMP"),  QStringLiteral("ARTI_CALIDAD"), QStringLiteral("ARTI_CANTMAX"),
    QStringLiteral("ARTI_FACCONS"),  QStringLiteral("ARTI_CONSUMIR"), QStringLiteral("ARTI_MARGDEV"),
    QStringLiteral("ARTI_CANTSUC"),  QStringLiteral("ARTI_FOTO"),    QStringLiteral("ARTI_OBS"),
    QStringLiteral("ARTI_PESO"),     QStringLiteral("ARTI_ALTO"),    QStringLiteral("ARTI_ANCHO"),
    QStringLiteral("ARTI_LARGO"),    QStringLiteral("ARTI_CONSUMO"), QStringLiteral("ARTI_FECHA"),
    QStringLiteral("UNAR_UNIDAD"),   QStringLiteral("UNAR_FACCAN"),  QStringLiteral("UNAR_UNIDAD2"),
    QStringLiteral("UNAR_FACCAN2"),  QStringLiteral("UNAR_UNIDAD3"), QStringLiteral("UNAR_FACCAN3"),
    QStringLiteral("UNAR_UNIDAD4"),  QStringLiteral("UNAR_FACCAN4"), QStringLiteral("COBA_COD"),
    QStringLiteral("COAR_CTAINV"),   QStringLiteral("COAR_CTACOMP"), QStringLiteral("COAR_CTAIVAC"),
    QStringLiteral("COAR_CTAIVAV"),  QStringLiteral("COAR_CTAVNT"),  QStringLiteral("COAR_CTADEV"),
    QStringLiteral("COAR_CTACONS"),  QStringLiteral("COAR_CTACOS"),  QStringLiteral("COAR_CTAIVADV"),
    QStringLiteral("COAR_CTAIVADC")};

namespace {

// Positions in rango->Subt once "Tarifa IVA" is removed, from 0 for no grouping to 5 for
// manufacturer and brand. niveles_elegidos uses these names, while kOrden in compone_consulta
// relies on the same numbers by its order.
enum { Ninguno, Familia, FamiliaGrupo, FamiliaGrupoSubgrupo, Fabricante, FabricanteMarca };

// The layouts: their named texts and group bands (header E…, footer T…, switched together).
struct Plantilla {
    const char* nombre;
    QStringList textos;
    // Header names only; the footer's name is derived by changing the leading E to T, so a band
    // named otherwise could not be switched.
    QStringList bandas;
};
// Outermost level first, the order in which the rows are sorted.
const QStringList kBandasFamilia = {QStringLiteral("EFami"), QStringLiteral("EGrupo"), QStringLiteral("ESubg")};
const QStringList kBandasFabricante = {QStringLiteral("EFabr"), QStringLiteral("EMarca")};
const QStringList kTextos = {QStringLiteral("NomCia"), QStringLiteral("Tit"), QStringLiteral("Usuario"),
                             QStringLiteral("Version")};
// The position matters: plantilla_de falls back on entry 2. The shared lists above have to be
// defined before this table, since they are copied into it at start-up in the order of definition.
const Plantilla kPlantillas[] = {
    {"articontable", kTextos, kBandasFamilia + kBandasFabricante},
    {"PRESENTARTICULOS", {QStringLiteral("NomCia"), QStringLiteral("Tit"), QStringLiteral("Usuario")}, {}},
    {"LISTAARTICULOS", kTextos, kBandasFamilia},
    {"LISTAARTICULOSM", kTextos, kBandasFabricante},
};
// The comparison minds upper and lower case; an unknown name gets LISTAARTICULOS. The reference
// stays valid for the whole run because the table is static.
const Plantilla& plantilla_de(const QString& nombre) {
    for (const Plantilla& p : kPlantillas)
        if (nombre == QLatin1String(p.nombre)) return p;
    return kPlantillas[2];
}

// The text goes through UTF-8 because labels such as "Una hoja por artículo" carry accents; the
// object name is plain Latin.
QCheckBox* caja(QWidget* padre, const char* nombre, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// Takes the code stored with the entry, not the text on show. With nothing selected the data is
// invalid and the result is an empty string, which the title reads as an open end.
QString codigo(const QComboBox* c) { return c->currentData().toString(); }

} // namespace

Tfrngarticulos::Tfrngarticulos(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngarticulos"), QStringLiteral("Rango de artículos")) {
    rango = new RangoArticulos(this);
    // Must go before the position is used anywhere: the enum and kOrden have six places, none of
    // them for this entry.
    rango->Subt->removeItem(rango->Subt->findText(QStringLiteral("Tarifa IVA")));
    rango->complete_finales();
    auto* cajas = new QWidget(this);
    auto* g = new QGridLayout(cajas);
    g->setContentsMargins(0, 0, 0, 0);
    CKInactivos = caja(cajas, "CKInactivos", "Incluir inactivos");
    CkConta = caja(cajas, "CkConta", "Incluir información contable");
    CkPresenta = caja(cajas, "CkPresenta", "Una hoja por artículo");
    ckniif = caja(cajas, "ckniif", "Cuentas NIIF");
    g->addWidget(CKInactivos, 0, 0);
    g->addWidget(CkConta, 0, 1);
    g->addWidget(CkPresenta, 1, 0);
    g->addWidget(ckniif, 1, 1);
    cuerpo_informe()->addWidget(cajas);
    titulo();

    CArticonta = informe;
    CArticonta->setObjectName(QStringLiteral("CArticonta"));
    CArticonta->addDecimalField(QStringLiteral("ARTI_PRECIO"), 2).setDisplayFormat(QStringLiteral("#,##0.00"));

    vista_directa = true;
    ajuste_trabajo = [this](page::Job& job) { prepare_trabajo(job); };
    consulta = [this] { return compone_consulta(); };
    exportacion(QStringLiteral("Articulos"), kColumnasExportacion);
    botones();
    // The lists belong to rango and are filled by the callback after opening, so this call closes
    // the construction, when every box and callback is in place.
    abra_informe({379, 313}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

// Enter on "Incluir inactivos" and "Una hoja por artículo" moves on instead of toggling.
bool Tfrngarticulos::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked out and both Enter keys act
    // alike. With Shift, Ctrl or Alt held the key is left to the usual handling.
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* foco = QApplication::focusWidget();
    // "Incluir información contable" and "Cuentas NIIF" are not in this test, so Enter on them is
    // not taken here.
    if (foco != CKInactivos && foco != CkPresenta) return false;
    focusNextChild();
    return true;
}

VentanaInforme::Consulta Tfrngarticulos::compone_consulta() {
    const RangoArticulos::Valores v = rango->valores();
    // Has to follow valores(), which writes "0" and "zz" into an empty pair of article boxes: the
    // title composed here then reads "0..zz" instead of "..". A text already in the title box is
    // kept.
    if (ETit->text().isEmpty()) ETit->setText(compone_titulo_informe());
    const QString clave = v.orden == QLatin1String("D") ? QStringLiteral("arti_des") : QStringLiteral("arti_cod");
    Consulta c;
    c.sql = QStringLiteral(
        "select * from rep_articulos_contabil(:ARTINI, :ARTFIN, :INACTIVOS, :ORDEN, :AGRUPA, :NIIF, :R1, :R2, :R3, :R4)");
    c.parametros = {
        {QStringLiteral("ARTINI"), v.artIni},
        {QStringLiteral("ARTFIN"), v.artFin},
        {QStringLiteral("INACTIVOS"), CKInactivos->isChecked() ? "S" : "N"},
        {QStringLiteral("ORDEN"), v.orden},
        {QStringLiteral("AGRUPA"), v.tipo},
        {QStringLiteral("NIIF"), ckniif->isChecked() ? "S" : "N"},
        {QStringLiteral("R1"), v.r1},
        {QStringLiteral("R2"), v.r2},
        {QStringLiteral("R3"), v.r3},
        {QStringLiteral("R4"), v.r4},
    };
    // An open subgroup pair keeps the articles without subgroup; a closed one drops them.
    if (!v.subgrupos_abiertos) {
        // The condition goes in before the order by, and its two parameters are added only along
        // with it, so the statement and the parameter list name the same values.
        c.sql += QStringLiteral(" where en_rango(subg_cod, :SUBINI, :SUBFIN) = 1");
        c.parametros.push_back({QStringLiteral("SUBINI"), v.subIni});
        c.parametros.push_back({QStringLiteral("SUBFIN"), v.subFin});
    }
    // One prefix for each position of Subt. Each ends in a comma because the article key follows:
    // position 2 ordered by description gives " order by fami_cod, grup_cod, arti_des". The group
    // columns have to lead, or a group's rows would not stand together and its heading would be
    // repeated.
    static const char* const kOrden[] = {"", "fami_cod, ", "fami_cod, grup_cod, ", "fami_cod, grup_cod, subg_cod, ",
                                          "marc_cod, ", "marc_cod, subm_cod, "};
    // The clamp turns -1, the position when nothing is selected, into 0, so the table is not read
    // outside its bounds and the rows are sorted by the article key alone.
    c.sql += QStringLiteral(" order by ") + QString::fromLatin1(kOrden[std::clamp(rango->Subt->currentIndex(), 0, 5)]) +
             clave;
    return c;
}

QString Tfrngarticulos::compone_titulo_informe() const {
    QString t = QStringLiteral("Orden:") + rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() +
                QStringLiteral("..") + rango->ArtFin->text();
    // A pair is written as soon as one of its ends has a code, and the open end stays blank: only
    // a last group 05 gives ";Grp:..05". With both ends open the pair is left out.
    const std::tuple<const char*, QComboBox*, QComboBox*> pares[] = {
        {";Grp:", rango->GrpIni, rango->GrpFin},
        {";Sub:", rango->SubIni, rango->SubFin},
        {";Mar:", rango->MarIni, rango->MarFin}};
    for (const auto& [rotulo, desde, hasta] : pares)
        if (!codigo(desde).isEmpty() || !codigo(hasta).isEmpty())
            t += QString::fromLatin1(rotulo) + codigo(desde) + QStringLiteral("..") + codigo(hasta);
    return t + QStringLiteral(";Agrup:") + rango->Subt->currentText();
}

// The accounting layout wins when both boxes are ticked. Only the plain lists depend on the kind
// of grouping, since "articontable" carries the family and the manufacturer bands together.
QString Tfrngarticulos::plantilla() const {
    if (CkConta->isChecked()) return QStringLiteral("articontable");
    if (CkPresenta->isChecked()) return QStringLiteral("PRESENTARTICULOS");
    return rango->por_fabricante() ? QStringLiteral("LISTAARTICULOSM") : QStringLiteral("LISTAARTICULOS");
}

// No grouping, or nothing selected, reaches the default and gives an empty list, which hides all
// five bands in prepare_trabajo.
QStringList Tfrngarticulos::niveles_elegidos() const {
    switch (rango->Subt->currentIndex()) {
    case Familia: return {QStringLiteral("EFami")};
    case FamiliaGrupo: return {QStringLiteral("EFami"), QStringLiteral("EGrupo")};
    case FamiliaGrupoSubgrupo: return kBandasFamilia;
    case Fabricante: return {QStringLiteral("EFabr")};
    case FabricanteMarca: return kBandasFabricante;
    default: return {};
    }
}

// The chosen bands that the current layout has, in the layout's order. Family and group on
// LISTAARTICULOS give EFami and EGrupo; the page per article has no bands in the table, so its
// result is always empty.
QStringList Tfrngarticulos::niveles_visibles() const {
    const Plantilla& p = plantilla_de(plantilla());
    const QStringList elegidos = niveles_elegidos();
    QStringList out;
    for (const QString& b : p.bandas)
        if (elegidos.contains(b)) out << b;
    return out;
}

// Inside the class this name hides the table of the same name above, which plantilla_de can read
// because it is a free function. The names here have to match those of the table.
const QStringList Tfrngarticulos::kPlantillas = {QStringLiteral("articontable"), QStringLiteral("PRESENTARTICULOS"),
                                                 QStringLiteral("LISTAARTICULOS"), QStringLiteral("LISTAARTICULOSM")};

// LISTAARTICULOS gives "Inventario/Reportes/LISTAARTICULOS.informe".
QString Tfrngarticulos::ruta_plantilla(const QString& plantilla) {
    return QStringLiteral("Inventario/Reportes/") + plantilla + QStringLiteral(".informe");
}

namespace {

// The catalogue's rows with one field more for the page per article: the presentations,
// one a line ("CAJA x 12"), those without a unit left out.
class DatosCatalogo : public report::DatosDataset {
public:
    using report::DatosDataset::DatosDataset;
    // Announces the computed field beside those of the rows; its value is made in texto().
    QList<Campo> campos() const override {
        QList<Campo> c = DatosDataset::campos();
        c.push_back({QStringLiteral("PRESENTACIONES"), QStringLiteral("Presentaciones"), {}});
        return c;
    }
    // Every other field goes to the base class with its format. The computed one ignores the
    // format and reads the eight unit fields of the same row.
    QString texto(int fila, const QString& campo, const QString& formato) const override {
        if (campo.compare(QLatin1String("PRESENTACIONES"), Qt::CaseInsensitive) != 0)
            return DatosDataset::texto(fila, campo, formato);
        QStringList lineas;
        // The first pair of fields has no number, hence the empty suffix. With CAJA and 12, no
        // second unit, and BULTO and 48 in the third, the result is two lines, "CAJA x 12" and
        // "BULTO x 48", with no gap between them.
        for (const char* n : {"", "2", "3", "4"}) {
            const QString u = DatosDataset::texto(fila, QStringLiteral("UNAR_UNIDAD") + QLatin1String(n), {});
            if (!u.isEmpty())
                lineas << u + QStringLiteral(" x ") +
                              DatosDataset::texto(fila, QStringLiteral("UNAR_FACCAN") + QLatin1String(n), {});
        }
        return lineas.join(u'\n');
    }
};

// One page per article: its data, presentations, barcode, picture and observations.
report::Plantilla una_hoja_por_articulo() {
    report::Plantilla p;
    p.titulo = QStringLiteral("Rango de artículos");
    p.pagina.izquierda = p.pagina.derecha = 0.6;
    p.pagina.arriba = p.pagina.abajo = 0.5;
    // Sizes are in inches. The text width is the sheet less both side margins: a sheet 8.5 wide
    // leaves 8.5 - 1.2 = 7.3.
    const double x = 0.6, ancho = p.pagina.papel.width() - 2 * x, arriba = p.pagina.arriba;
    page::Font normal{QStringLiteral("Arial"), 9}, negrita = normal, titulo = normal;
    negrita.bold = true;
    titulo.bold = true;
    titulo.size = 13;
    report::Banda b;
    b.tipo = report::TipoBanda::Datos;
    b.nombre = QStringLiteral("Articulo");
    b.alto = p.pagina.papel.height() - arriba - p.pagina.abajo;   // the whole page
    // A text whose first baseline stands at `base` inches from the sheet's top.
    auto texto = [&](double base, double izquierda, double w, const QString& t, const page::Font& f,
                     report::Alineacion a = report::Alineacion::Izquierda, const QString& nombre = {}) {
        report::Objeto o;
        o.nombre = nombre;
        // Positions inside the band count from its top, which lies at the upper margin, so the
        // margin comes off; taking off the font's ascent as well moves from the baseline to the
        // top of the box. Fonts of different sizes with one `base` thus stand on the same line.
        o.caja = QRectF(izquierda, base - arriba - page::metrics::ascent(f), w, page::metrics::lineHeight(f));
        o.texto = t;
        o.fuente = f;
        o.alineacion = a;
        o.vertical = report::Vertical::Arriba;
        o.margen = 0;
        b.objetos.push_back(o);
        // The pointer leads into the band's own list, and a later addition may move its elements.
        // Callers finish with it before adding the next object, as the presentations and the
        // observations do.
        return &b.objetos.back();
    };
    double y = 0.7;
    texto(y, x, ancho, QStringLiteral("[NomCia]"), negrita, report::Alineacion::Izquierda, QStringLiteral("NomCia"));
    y += 0.25;
    texto(y, x, ancho, QStringLiteral("[Tit]"), normal, report::Alineacion::Izquierda, QStringLiteral("Tit"));
    texto(y, x, ancho, QStringLiteral("[Usuario]"), normal, report::Alineacion::Derecha, QStringLiteral("Usuario"));
    y += 0.45;
    texto(y, x, ancho, QStringLiteral("[ARTI_COD]  [ARTI_DES]"), titulo);
    y += 0.35;
    const std::pair<const char*, const char*> datos[] = {
        {"Descripción corta:", "[ARTI_DESCORTA]"},
        {"Familia:", "[FAMI_COD] [FAMI_NOM]"},
        {"Grupo:", "[GRUP_COD] [GRUP_NOM]"},
        {"Subgrupo:", "[SUBG_COD] [SUBG_NOM]"},
        {"Fabricante:", "[MARC_COD] [MARC_NOM]"},
        {"Marca:", "[SUBM_COD] [SUBM_NOM]"},
        {"Unidad:", "[ARTI_UNIDAD]"},
        {"Estado:", "[ESAR_NOM]"},
        {"IVA %:", "[ARTI_IVA]"},
        {"Precio:", "[ARTI_PRECIO]"},
        {"Código de barras:", "[COBA_COD]"},
    };
    // Eleven rows of 0.2 starting at 1.75 bring y to 3.95. A row added here moves everything below
    // it down and takes the same height from the observations, which fill what is left of the
    // page.
    for (const auto& [rotulo, valor] : datos) {
        texto(y, x, 1.6, QString::fromUtf8(rotulo), normal);
        texto(y, x + 1.6, ancho - 1.6, QString::fromUtf8(valor), normal);
        y += 0.2;
    }
    y += 0.1;
    texto(y, x, ancho, QStringLiteral("Presentaciones"), negrita);
    y += 0.2;
    report::Objeto* presentaciones = texto(y, x + 0.2, ancho - 0.2, QStringLiteral("[PRESENTACIONES]"), normal);
    // One line high by default, so it is enlarged: up to four presentations can come, and four
    // lines of 9 points take 36 points, half an inch, before line spacing.
    presentaciones->caja.setHeight(0.8);
    y += 0.8;
    report::Objeto barras;
    barras.tipo = report::TipoObjeto::CodigoBarras;
    barras.caja = QRectF(x, y + 0.1 - arriba, 2.2, 0.5);
    // The barcode and the picture name their field bare, while text objects put it in square
    // brackets within their text.
    barras.texto = QStringLiteral("COBA_COD");
    b.objetos.push_back(barras);
    y += 0.8;
    report::Objeto foto;
    foto.tipo = report::TipoObjeto::Imagen;
    foto.caja = QRectF(x, y - arriba, 2.5, 2.5);
    foto.texto = QStringLiteral("ARTI_FOTO");
    b.objetos.push_back(foto);
    y += 2.6;
    texto(y, x, ancho, QStringLiteral("Observaciones"), negrita);
    report::Objeto* obs = texto(y + 0.2, x, ancho, QStringLiteral("[ARTI_OBS]"), normal);
    // Moves only the lower edge, so the text keeps its place under the heading and its box runs to
    // the end of the band.
    obs->caja.setBottom(b.alto);
    obs->estira = true;
    // The band is copied into the template here, so it has to be complete; later changes to `b`
    // would be lost.
    p.bandas.push_back(b);
    return p;
}

} // namespace

void Tfrngarticulos::prepare_trabajo(page::Job& job) {
    const QString nombre = plantilla();
    plantilla_ = plantillas::cargue(ruta_plantilla(nombre), plantillas::SiFalta::EnBlanco, this);
    // Without a template the job gets a setup step that answers false, and the return leaves the
    // data and the page source unset, since both need the template.
    if (!plantilla_) {   // told: nothing printed
        job.setupStep = true;
        job.onSetup = [](page::Job&) { return false; };
        return;
    }
    // The group bands of the levels not chosen hidden, each only when present; the page
    // per article keeps them as the template has them.
    if (nombre != QLatin1String("PRESENTARTICULOS")) {
        const QStringList elegidos = niveles_elegidos();
        // Goes through all five levels, not just the chosen ones, so that a band left visible in
        // the template is hidden too. "EFami" also switches its footer: "T" plus "Fami" gives
        // "TFami".
        for (const QString& b : kBandasFamilia + kBandasFabricante) {
            plantilla_->muestre_banda(b, elegidos.contains(b));
            plantilla_->muestre_banda(QLatin1Char('T') + b.mid(1), elegidos.contains(b));
        }
    }
    auto datos = std::make_unique<DatosCatalogo>(CArticonta);
    plantillas::memos_comunes(*datos);
    // Written after the common memos so that the window's title is the one that stays.
    datos->memos[QStringLiteral("Tit")] = ETit->text();
    datos_ = std::move(datos);
    job.paper = plantilla_->pagina.tamano();
    job.body = nullptr;
    // The pages are made when the job calls this function, after this method has returned. That is
    // why the template and the data are held in members; locals would be gone by then.
    job.pages = [this] { return report::paginas(*plantilla_, *datos_); };
}

report::Plantilla Tfrngarticulos::diseno_propio(const QString& nombre) {
    if (nombre == QLatin1String("PRESENTARTICULOS")) return una_hoja_por_articulo();
    // Past this point come the three layouts in rows. They are described as a listing and
    // converted at the end, so their texts use braces, unlike the square brackets of the page per
    // article.
    const Plantilla& p = plantilla_de(nombre);
    page::Listing l;
    l.setText(QStringLiteral("Compania"), QStringLiteral("{NomCia}"));
    l.setText(QStringLiteral("Titulo"), QStringLiteral("{Tit}"));
    l.setText(QStringLiteral("Usuario"), QStringLiteral("{Usuario}"));
    if (p.textos.contains(QStringLiteral("Version"))) l.setText(QStringLiteral("Version"), QStringLiteral("{Version}"));
    const struct {
        const char* banda;
        const char* campo;
        const char* encabezado;
        const char* pie;
    } niveles[] = {
        {"EFami", "FAMI_COD", "Familia: {FAMI_COD} {FAMI_NOM}", "Artículos familia {FAMI_COD}"},
        {"EGrupo", "GRUP_COD", "Grupo: {GRUP_COD} {GRUP_NOM}", "Artículos grupo {GRUP_COD}"},
        {"ESubg", "SUBG_COD", "Subgrupo: {SUBG_COD} {SUBG_NOM}", "Artículos subgrupo {SUBG_COD}"},
        {"EFabr", "MARC_COD", "Fabricante: {MARC_COD} {MARC_NOM}", "Artículos fabricante {MARC_COD}"},
        {"EMarca", "SUBM_COD", "Marca: {SUBM_COD} {SUBM_NOM}", "Artículos marca {SUBM_COD}"},
    };
    // The table runs from outer to inner level, and the groups are added in that order under the
    // names that prepare_trabajo shows or hides. "articontable" receives all five, so it relies on
    // that switching to print only the chosen ones.
    for (const auto& n : niveles)
        if (p.bandas.contains(QString::fromLatin1(n.banda)))
            l.addGroup(QString::fromLatin1(n.banda), QString::fromLatin1(n.campo), QString::fromUtf8(n.encabezado),
                       QString::fromUtf8(n.pie));
    l.totals = false;

    l.addColumn(QStringLiteral("ARTI_COD"), QStringLiteral("Código"), 0.9).code = true;
    l.addColumn(QStringLiteral("ARTI_DES"), QStringLiteral("Descripción"), 2.4);
    l.addColumn(QStringLiteral("ARTI_UNIDAD"), QStringLiteral("Unidad"), 0.55);
    // The three common columns take 3.85. Seven accounts of 0.95 add 6.65 and make 10.5, hence the
    // sheet on its side; the plain lists add only 2.2 and stay at 6.05.
    if (nombre == QLatin1String("articontable")) {
        l.landscape = true;
        for (const auto& [campo, titulo] : {std::pair{"COAR_CTAINV", "Inventario"}, {"COAR_CTACOMP", "Compras"},
                                            {"COAR_CTAIVAC", "IVA compras"}, {"COAR_CTAVNT", "Ventas"},
                                            {"COAR_CTAIVAV", "IVA ventas"}, {"COAR_CTACOS", "Costo"},
                                            {"COAR_CTADEV", "Devoluciones"}})
            l.addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 0.95).code = true;
    } else {
        l.addColumn(QStringLiteral("ESAR_NOM"), QStringLiteral("Estado"), 0.8);
        l.addColumn(QStringLiteral("ARTI_IVA"), QStringLiteral("IVA %"), 0.5, Qt::AlignRight, QStringLiteral("#,##0.##"));
        l.addColumn(QStringLiteral("ARTI_PRECIO"), QStringLiteral("Precio"), 0.9, Qt::AlignRight,
                    QStringLiteral("#,##0.00"));
    }
    report::Plantilla out = report::desde_listado(l);
    out.titulo = QStringLiteral("Rango de artículos");
    return out;
}

VELMORA_REGISTRE_VENTANA(Tfrngarticulos)
