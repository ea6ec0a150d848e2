/*
 * Builds the supplier directory window and its two printed forms, a grouped listing and a book of
 * cards. The constructor hands callbacks to its base window: compone_consulta supplies the
 * statement with its values, disene_reporte lays out the listing, and the job callback puts
 * libreta in as the body when CkContacto is checked. disene_reporte also stores the heading texts
 * that libreta prints, so it has to run before the cards are drawn.
 */
#include "reports/cataterceros.h"

#include "masterdata/fdmter.h"
#include "platform/page/job.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

QString codigo(const QComboBox* c) { return c->currentData().toString(); }

// "tel / cel" of the current row, whichever are there.
QString telefonos(const ds::ClientDataset* d, int fila) {
    QStringList t;
    for (const char* c : {"TERC_TEL", "TERC_CEL"}) {
        const QString v = d->value(fila, d->field(QString::fromLatin1(c)).index()).toString();
        if (!v.isEmpty()) t << v;
    }
    return t.join(QStringLiteral(" / "));
}

} // namespace

Tfcataterceros::Tfcataterceros(QWidget* parent)
    : VentanaTerceros(parent, QStringLiteral("Fcataterceros"), QStringLiteral("Directorio de proveedores")) {
    TGruposprv = datos(QStringLiteral("TGruposprv"), fdmter->TGruposprv->commandText());
    auto* g = grupo(QString(), QStringLiteral("GroupBox2"));
    auto* f = new QFormLayout(g);
    gdesde = new QComboBox(g);
    gdesde->setObjectName(QStringLiteral("gdesde"));
    ghasta = new QComboBox(g);
    ghasta->setObjectName(QStringLiteral("ghasta"));
    f->addRow(QStringLiteral("Desde:"), gdesde);
    f->addRow(QStringLiteral("Hasta:"), ghasta);
    CkContacto = casilla(g, QStringLiteral("CkContacto"), QStringLiteral("Mostrar como libreta de contactos"));
    titulo();

    // QTerceros is a second name for informe, not another data set, so the new object name is
    // given to the report's own rows.
    QTerceros = informe;
    QTerceros->setObjectName(QStringLiteral("QTerceros"));

    panel_espera = false;
    mensaje_vacio.clear();   // an empty range prints an empty report
    texto_salir = QStringLiteral("Esc:Salir");
    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    titulo_al_entrar();
    disene = [this](page::Listing& l) { disene_reporte(l); };
    // The callback already installed is copied before the member is overwritten, so its options
    // still apply. Calling ajuste_trabajo itself from inside the new one would recurse without
    // end.
    const auto opciones_trabajo = ajuste_trabajo;
    ajuste_trabajo = [this, opciones_trabajo](page::Job& job) {
        opciones_trabajo(job);
        if (CkContacto->isChecked()) job.body = [this](page::Canvas& c) { libreta(c); };
    };
    botones();
    abra_terceros({TGruposprv}, [this] {
        lista_codigos(gdesde, TGruposprv, QStringLiteral("GRPR_COD"), QStringLiteral("GRPR_NOM"));
        lista_codigos(ghasta, TGruposprv, QStringLiteral("GRPR_COD"), QStringLiteral("GRPR_NOM"));
    });
}

VentanaInforme::Consulta Tfcataterceros::compone_consulta() {
    const auto [desde, hasta] = rango_terceros();
    QString gini = codigo(gdesde), gfin = codigo(ghasta);
    // No choice in either list becomes the pair 0 and zz, which the test below recognises and
    // turns into no group condition at all, so codes sorting outside that pair are listed too.
    if (gini.isEmpty() && gfin.isEmpty()) {
        gini = QStringLiteral("0");
        gfin = QStringLiteral("zz");
    } else if (gfin.isEmpty()) {
        // A lower group alone means just that group: 03 with an empty upper list gives 03 to 03,
        // and ghasta is moved to show it. findData gives -1 for an unknown code, which max turns
        // into the first entry.
        gfin = gini;
        ghasta->setCurrentIndex(std::max(0, ghasta->findData(gini)));
    }
    const QString k = clave();
    Consulta c;
    c.sql = QStringLiteral(
                "select * from terceros t, proveedores p, grupos_proveedores g where t.terc_nit = p.terc_nit"
                " and p.grpr_cod = g.grpr_cod and terc_prov = 'S' and en_rango(%1, :DESDE, :HASTA) = 1")
                .arg(k);
    c.parametros = {{QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}};
    if (gini != QLatin1String("0") || gfin != QLatin1String("zz")) {
        c.sql += QStringLiteral(" and g.grpr_cod >= :GDESDE and g.grpr_cod <= :GHASTA");
        c.parametros.push_back({QStringLiteral("GDESDE"), gini});
        c.parametros.push_back({QStringLiteral("GHASTA"), gfin});
    }
    // The group code must lead the sort: libreta starts a heading whenever the code differs from
    // the previous row's, so unsorted rows would repeat headings.
    c.sql += QStringLiteral(" order by g.grpr_cod, ") + k;
    return c;
}

QString Tfcataterceros::nombre_reporte() const {
    return CkContacto->isChecked() ? QStringLiteral("agendaprov") : QStringLiteral("dirproveedor");
}

void Tfcataterceros::disene_reporte(page::Listing& l) {
    compania_ = l.text(QStringLiteral("NomCia"));
    titulo_ = l.text(QStringLiteral("Titulo"));
    usuario_ = l.text(QStringLiteral("Usuario"));
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    l.addGroup(QStringLiteral("Grupo"), QStringLiteral("GRPR_COD"), QStringLiteral("Grupo: {GRPR_COD} {GRPR_NOM}"));
    l.totals = false;
    l.addColumn(QStringLiteral("TERC_NIT"), QStringLiteral("NIT"), 0.85).code = true;
    l.addColumn(QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 2.0);
    l.addColumn(QStringLiteral("TERC_DIR"), QStringLiteral("Dirección"), 1.7);
    l.addColumn(QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad"), 1.0);
    // The column is tied to TERC_TEL, but this callback replaces its text with both phone numbers
    // of the row.
    l.addColumn(QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos"), 1.3).text = [this](int fila) {
        return telefonos(QTerceros, fila);
    };
    l.addColumn(QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 1.2);
    l.addColumn(QStringLiteral("TERC_EMAIL"), QStringLiteral("E-mail"), 1.8);
    l.landscape = true;
}

// y is the top of the current card row and columna (0 or 1) the next free place in it. On a page
// 8.5 wide and 11 high, ancho is (8.5 - 1 - 0.2) / 2 = 3.65 and fondo is 10.5. The first group
// heading moves y from 1.2 to 1.5 and card rows follow 1.5 apart, so the sixth, from 9.0 to 10.3,
// is the last that fits.
void Tfcataterceros::libreta(page::Canvas& c) const {
    const ds::ClientDataset* d = QTerceros;
    const double margen = 0.5, separacion = 0.2, alto = 1.3;
    const double ancho = (c.pageWidth() - 2 * margen - separacion) / 2;
    const double fondo = c.pageHeight() - margen;
    page::Font normal{QStringLiteral("Arial"), 8}, negrita = normal;
    negrita.bold = true;
    const auto v = [d](int fila, const char* campo) {
        return d->value(fila, d->field(QString::fromLatin1(campo)).index()).toString();
    };
    double y = 0;
    const auto encabezado = [&] {
        y = margen + 0.2;
        c.setFont(negrita);
        c.text(margen, y, compania_);
        c.setFont(normal);
        c.textRight(c.pageWidth() - margen, y, usuario_);
        y += 0.2;
        c.text(margen, y, titulo_);
        y += 0.3;
    };
    encabezado();
    int columna = 0;
    QString grupo;
    for (int r = 0; r < d->rowCount(); ++r) {
        const QString g = v(r, "GRPR_COD");
        // Row 0 is tested apart because an empty first code would equal the initial grupo and get
        // no heading.
        if (r == 0 || g != grupo) {
            // A group that ended on a left-hand card has not moved y yet; without this step the
            // new heading would be drawn over that card.
            if (columna == 1) y += alto + separacion;
            columna = 0;
            // Asks for room for the heading and one card row, so that a heading is not left alone
            // at the foot of a page.
            if (y + 0.3 + alto > fondo) {
                c.newPage();
                encabezado();
            }
            grupo = g;
            c.setFont(negrita);
            c.text(margen, y + 0.15, QStringLiteral("Grupo: ") + g + QLatin1Char(' ') + v(r, "GRPR_NOM"));
            y += 0.3;
        }
        // Tested for the left card only, since the right one shares its row. A page break here
        // does not repeat the group heading.
        if (columna == 0 && y + alto > fondo) {
            c.newPage();
            encabezado();
        }
        const double x = margen + columna * (ancho + separacion);
        c.rect(x, y, x + ancho, y + alto);
        double linea = y + 0.2;
        c.setFont(negrita);
        c.text(x + 0.08, linea, v(r, "TERC_NOM"));
        c.setFont(normal);
        const QString renglones[] = {QStringLiteral("NIT: ") + v(r, "TERC_NIT"), v(r, "TERC_DIR"), v(r, "TERC_CIU"),
                                     QStringLiteral("Tel: ") + telefonos(d, r),
                                     QStringLiteral("Contacto: ") + v(r, "TERC_CONTACTO"), v(r, "TERC_EMAIL")};
        for (const QString& t : renglones) {
            linea += 0.17;
            c.text(x + 0.08, linea, t);
        }
        if (++columna == 2) {
            columna = 0;
            y += alto + separacion;
        }
    }
}

VELMORA_REGISTRE_VENTANA(Tfcataterceros)
