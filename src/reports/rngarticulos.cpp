#include "reports/rngarticulos.h"

#include "reports/rango_articulos.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include "platform/page/job.h"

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

enum { Ninguno, Familia, FamiliaGrupo, FamiliaGrupoSubgrupo, Fabricante, FabricanteMarca };

// The layouts: their named texts and group bands (header E…, footer T…, switched together).
struct Plantilla {
    const char* nombre;
    QStringList textos;
    QStringList bandas;
};
const QStringList kBandasFamilia = {QStringLiteral("EFami"), QStringLiteral("EGrupo"), QStringLiteral("ESubg")};
const QStringList kBandasFabricante = {QStringLiteral("EFabr"), QStringLiteral("EMarca")};
const QStringList kTextos = {QStringLiteral("NomCia"), QStringLiteral("Tit"), QStringLiteral("Usuario"),
                             QStringLiteral("Version")};
const Plantilla kPlantillas[] = {
    {"articontable", kTextos, kBandasFamilia + kBandasFabricante},
    {"PRESENTARTICULOS", {QStringLiteral("NomCia"), QStringLiteral("Tit"), QStringLiteral("Usuario")}, {}},
    {"LISTAARTICULOS", kTextos, kBandasFamilia},
    {"LISTAARTICULOSM", kTextos, kBandasFabricante},
};
const Plantilla& plantilla_de(const QString& nombre) {
    for (const Plantilla& p : kPlantillas)
        if (nombre == QLatin1String(p.nombre)) return p;
    return kPlantillas[2];
}

QCheckBox* caja(QWidget* padre, const char* nombre, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

QString codigo(const QComboBox* c) { return c->currentData().toString(); }

} // namespace

Tfrngarticulos::Tfrngarticulos(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngarticulos"), QStringLiteral("Rango de artículos")) {
    rango = new RangoArticulos(this);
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
    ajuste_trabajo = [this](page::Job& job) {
        if (plantilla() == QLatin1String("PRESENTARTICULOS"))
            job.body = [this](page::Canvas& c) { una_hoja_por_articulo(c); };
    };
    consulta = [this] { return compone_consulta(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Articulos"), kColumnasExportacion);
    botones();
    abra_informe({379, 313}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

// Enter on "Incluir inactivos" and "Una hoja por artículo" moves on instead of toggling.
bool Tfrngarticulos::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* foco = QApplication::focusWidget();
    if (foco != CKInactivos && foco != CkPresenta) return false;
    focusNextChild();
    return true;
}

VentanaInforme::Consulta Tfrngarticulos::compone_consulta() {
    const RangoArticulos::Valores v = rango->valores();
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
        c.sql += QStringLiteral(" where en_rango(subg_cod, :SUBINI, :SUBFIN) = 1");
        c.parametros.push_back({QStringLiteral("SUBINI"), v.subIni});
        c.parametros.push_back({QStringLiteral("SUBFIN"), v.subFin});
    }
    static const char* const kOrden[] = {"", "fami_cod, ", "fami_cod, grup_cod, ", "fami_cod, grup_cod, subg_cod, ",
                                          "marc_cod, ", "marc_cod, subm_cod, "};
    c.sql += QStringLiteral(" order by ") + QString::fromLatin1(kOrden[std::clamp(rango->Subt->currentIndex(), 0, 5)]) +
             clave;
    return c;
}

QString Tfrngarticulos::compone_titulo_informe() const {
    QString t = QStringLiteral("Orden:") + rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() +
                QStringLiteral("..") + rango->ArtFin->text();
    const std::tuple<const char*, QComboBox*, QComboBox*> pares[] = {
        {";Grp:", rango->GrpIni, rango->GrpFin},
        {";Sub:", rango->SubIni, rango->SubFin},
        {";Mar:", rango->MarIni, rango->MarFin}};
    for (const auto& [rotulo, desde, hasta] : pares)
        if (!codigo(desde).isEmpty() || !codigo(hasta).isEmpty())
            t += QString::fromLatin1(rotulo) + codigo(desde) + QStringLiteral("..") + codigo(hasta);
    return t + QStringLiteral(";Agrup:") + rango->Subt->currentText();
}

QString Tfrngarticulos::plantilla() const {
    if (CkConta->isChecked()) return QStringLiteral("articontable");
    if (CkPresenta->isChecked()) return QStringLiteral("PRESENTARTICULOS");
    return rango->por_fabricante() ? QStringLiteral("LISTAARTICULOSM") : QStringLiteral("LISTAARTICULOS");
}

QStringList Tfrngarticulos::niveles_visibles() const {
    const Plantilla& p = plantilla_de(plantilla());
    QStringList elegidos;
    switch (rango->Subt->currentIndex()) {
    case Familia: elegidos = {QStringLiteral("EFami")}; break;
    case FamiliaGrupo: elegidos = {QStringLiteral("EFami"), QStringLiteral("EGrupo")}; break;
    case FamiliaGrupoSubgrupo: elegidos = kBandasFamilia; break;
    case Fabricante: elegidos = {QStringLiteral("EFabr")}; break;
    case FabricanteMarca: elegidos = kBandasFabricante; break;
    default: break;
    }
    QStringList out;
    for (const QString& b : p.bandas)
        if (elegidos.contains(b)) out << b;
    return out;
}

void Tfrngarticulos::disene_reporte(page::Listing& l) const {
    const Plantilla& p = plantilla_de(plantilla());
    l.setText(QStringLiteral("Reporte"), QString::fromLatin1(p.nombre));
    // The frame's texts give way to the layout's own, each only where the layout has it.
    for (const char* t : {"Compania", "NomCia", "Titulo", "Usuario", "Version"}) l.setText(QString::fromLatin1(t), {});
    for (const auto& [nombre, valor] : textos()) l.setText(nombre, valor);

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
    const QStringList visibles = niveles_visibles();
    for (const auto& n : niveles)
        if (p.bandas.contains(QString::fromLatin1(n.banda)))
            l.addGroup(QString::fromLatin1(n.banda), QString::fromLatin1(n.campo), QString::fromUtf8(n.encabezado),
                       QString::fromUtf8(n.pie))
                .enabled = visibles.contains(QString::fromLatin1(n.banda));
    l.totals = false;

    l.addColumn(QStringLiteral("ARTI_COD"), QStringLiteral("Código"), 0.9);
    l.addColumn(QStringLiteral("ARTI_DES"), QStringLiteral("Descripción"), 2.4);
    l.addColumn(QStringLiteral("ARTI_UNIDAD"), QStringLiteral("Unidad"), 0.55);
    if (p.nombre == QLatin1String("articontable")) {
        l.landscape = true;
        for (const auto& [campo, titulo] : {std::pair{"COAR_CTAINV", "Inventario"}, {"COAR_CTACOMP", "Compras"},
                                            {"COAR_CTAIVAC", "IVA compras"}, {"COAR_CTAVNT", "Ventas"},
                                            {"COAR_CTAIVAV", "IVA ventas"}, {"COAR_CTACOS", "Costo"},
                                            {"COAR_CTADEV", "Devoluciones"}})
            l.addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 0.95);
    } else {
        l.addColumn(QStringLiteral("ESAR_NOM"), QStringLiteral("Estado"), 0.8);
        l.addColumn(QStringLiteral("ARTI_IVA"), QStringLiteral("IVA %"), 0.5, Qt::AlignRight, QStringLiteral("#,##0.##"));
        l.addColumn(QStringLiteral("ARTI_PRECIO"), QStringLiteral("Precio"), 0.9, Qt::AlignRight,
                    QStringLiteral("#,##0.00"));
    }
}

std::map<QString, QString> Tfrngarticulos::textos() const {
    const Plantilla& p = plantilla_de(plantilla());
    const auto tiene = [&p](const char* t) { return p.textos.contains(QString::fromLatin1(t), Qt::CaseInsensitive); };
    std::map<QString, QString> t;
    if (tiene("NomCia"))
        t[QStringLiteral("Compania")] = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                                           QStringLiteral("NOMBRE COMPAÑIA"));
    if (tiene("Tit")) t[QStringLiteral("Titulo")] = ETit->text();
    if (tiene("Usuario")) t[QStringLiteral("Usuario")] = QStringLiteral("Impreso por:") + fdm->nombre_usuario;
    if (tiene("Version") && fprincipal) t[QStringLiteral("Version")] = fprincipal->version_programa;
    return t;
}

// One page per article: its data, presentations, barcode, picture and observations.
void Tfrngarticulos::una_hoja_por_articulo(page::Canvas& c) const {
    ds::ClientDataset* d = CArticonta;
    const std::map<QString, QString> t = textos();
    const auto texto = [&t](const char* n) {
        const auto i = t.find(QString::fromLatin1(n));
        return i == t.end() ? QString() : i->second;
    };
    const double x = 0.6, ancho = c.pageWidth() - 2 * x;
    page::Font normal{QStringLiteral("Arial"), 9}, negrita = normal, titulo = normal;
    negrita.bold = true;
    titulo.bold = true;
    titulo.size = 13;
    const auto v = [d](const char* f) { return d->field(QString::fromLatin1(f)).displayText(); };
    bool primera = true;
    for (d->first(); !d->eof(); d->next()) {
        if (!primera) c.newPage();
        primera = false;
        double y = 0.7;
        c.setFont(negrita);
        c.text(x, y, texto("Compania"));
        if (!texto("Version").isEmpty()) c.textRight(x + ancho, y, texto("Version"));
        y += 0.25;
        c.setFont(normal);
        c.text(x, y, texto("Titulo"));
        c.textRight(x + ancho, y, texto("Usuario"));
        y += 0.45;
        c.setFont(titulo);
        c.text(x, y, v("ARTI_COD") + QStringLiteral("  ") + v("ARTI_DES"));
        y += 0.35;
        c.setFont(normal);
        const std::pair<const char*, QString> datos[] = {
            {"Descripción corta:", v("ARTI_DESCORTA")},
            {"Familia:", v("FAMI_COD") + QLatin1Char(' ') + v("FAMI_NOM")},
            {"Grupo:", v("GRUP_COD") + QLatin1Char(' ') + v("GRUP_NOM")},
            {"Subgrupo:", v("SUBG_COD") + QLatin1Char(' ') + v("SUBG_NOM")},
            {"Fabricante:", v("MARC_COD") + QLatin1Char(' ') + v("MARC_NOM")},
            {"Marca:", v("SUBM_COD") + QLatin1Char(' ') + v("SUBM_NOM")},
            {"Unidad:", v("ARTI_UNIDAD")},
            {"Estado:", v("ESAR_NOM")},
            {"IVA %:", v("ARTI_IVA")},
            {"Precio:", v("ARTI_PRECIO")},
            {"Código de barras:", v("COBA_COD")},
        };
        for (const auto& [rotulo, valor] : datos) {
            c.text(x, y, QString::fromUtf8(rotulo));
            c.text(x + 1.6, y, valor);
            y += 0.2;
        }
        y += 0.1;
        c.setFont(negrita);
        c.text(x, y, QStringLiteral("Presentaciones"));
        c.setFont(normal);
        y += 0.2;
        for (const char* n : {"", "2", "3", "4"}) {
            const QString u = v((QByteArray("UNAR_UNIDAD") + n).constData());
            if (u.isEmpty()) continue;
            c.text(x + 0.2, y, u + QStringLiteral(" x ") + v((QByteArray("UNAR_FACCAN") + n).constData()));
            y += 0.2;
        }
        if (!v("COBA_COD").isEmpty()) {
            c.barcode(page::Symbology::Code128, v("COBA_COD"), QRectF(x, y + 0.1, 2.2, 0.5));
            y += 0.8;
        }
        const QByteArray foto = d->field(QStringLiteral("ARTI_FOTO")).asBytes();
        if (!foto.isEmpty() && c.image(QRectF(x, y, 2.5, 2.5), foto)) y += 2.6;
        const QString obs = d->field(QStringLiteral("ARTI_OBS")).asString();
        if (!obs.isEmpty()) {
            c.setFont(negrita);
            c.text(x, y, QStringLiteral("Observaciones"));
            c.setFont(normal);
            page::TextBlock b(obs, normal, x, x + ancho);
            b.printToBottom(c, y + 0.2, 0.5);
        }
    }
}

VELMORA_REGISTRE_VENTANA(Tfrngarticulos)
