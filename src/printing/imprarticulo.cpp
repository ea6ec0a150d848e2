/*
 * Prints article labels by turning a choice of articles into label rows and giving each row's data
 * to a print format. SpeedButton1Click() checks the numbers and hands over to the base window;
 * trabajos() then fills the article list if needed, opens the label rows and runs the job.
 * vocabulario() ties the names a format can use to columns of the current label row or to
 * functions evaluated during printing. documento_ decides between user ranges and a list already
 * filled, and barras_ must be loaded by abra_rotulos() before the barcode items are read.
 */
#include "printing/imprarticulo.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/informe.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprarticulo)

namespace {
const QString kSinArticulos = QStringLiteral("No se encontraron artículos para imprimir.");

// Returns the data stored with the chosen entry, not the text shown; a box without a current entry
// gives an empty string.
QString codigo(const QComboBox* c) { return c->currentData().toString(); }
} // namespace

// Static because the constructor passes its result to the base class, before this object's own
// members exist. Type 36 here must agree with the query that proposes the prefix.
VentanaImpresion::Disposicion Tfimprarticulo::disposicion() {
    Disposicion d;
    d.tipo = 36;
    d.documento = QStringLiteral("la factura");
    d.traspaso = &fdmfact->id_revision_precios;
    d.limpiar = Traspaso::AlCrear;
    d.perfil.datos_al_imprimir = true;
    d.tamano = QSize(372, 355);
    d.enter_imprime = false;
    return d;
}

Tfimprarticulo::Tfimprarticulo(QWidget* parent)
    : VentanaImpresion(parent, QStringLiteral("Fimprarticulo"), QStringLiteral("Imprimir rótulo artículo"),
                       disposicion()) {
    // A second name for the base window's dataset: rows opened through CImpfactura are the ones
    // the base sees in CImprime.
    CImpfactura = CImprime;
    TFamilia = datos(QStringLiteral("TFamilia"),
                     QStringLiteral("select fain_cod, fain_nom from familia_inventario order by fain_cod"));
    TGrupos = datos(QStringLiteral("TGrupos"), QStringLiteral("select grin_cod, grin_nom from grupo_inventario "
                                                              "where fain_cod = :FAIN_COD order by grin_cod"));
    TSubgrupo = datos(QStringLiteral("TSubgrupo"),
                      QStringLiteral("select sgin_cod, sgin_nom from subgrupo_inventario where fain_cod = :FAIN_COD "
                                     "and grin_cod = :GRIN_COD order by sgin_cod"));
    TMarcas = datos(QStringLiteral("TMarcas"), QStringLiteral("select marc_cod, marc_nom from marcas order by marc_cod"));

    auto* rejilla = new QGridLayout;
    int fila = 0;
    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        return e;
    };
    auto lista = [this](const char* nombre) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    auto etiqueta = [&](const QString& t, int f, int col = 0) { rejilla->addWidget(new QLabel(t, this), f, col); };
    // Lays out one row: caption in column 0, a in column 1 and b, which may be null, in column 2.
    // It then moves fila on, so the order of the calls is the order on screen.
    auto par = [&](const QString& t, QWidget* a, QWidget* b) {
        etiqueta(t, fila);
        rejilla->addWidget(a, fila, 1);
        if (b)
            rejilla->addWidget(b, fila, 2);
        ++fila;
    };
    Pref = caja("Pref");
    ckcero = new QCheckBox(QStringLiteral("Incluir articulos sin existencia"), this);
    ckcero->setObjectName(QStringLiteral("ckcero"));
    par(QStringLiteral("Prefijo:"), Pref, ckcero);
    FamIni = lista("FamIni");
    FamFin = lista("FamFin");
    par(QStringLiteral("Familias:"), FamIni, FamFin);
    GrpIni = lista("GrpIni");
    GrpFin = lista("GrpFin");
    par(QStringLiteral("Grupos:"), GrpIni, GrpFin);
    SubIni = lista("SubIni");
    SubFin = lista("SubFin");
    par(QStringLiteral("Subgrupos:"), SubIni, SubFin);
    MarIni = lista("MarIni");
    MarFin = lista("MarFin");
    par(QStringLiteral("Fabricantes:"), MarIni, MarFin);
    SubmIni = lista("SubmIni");
    SubmFin = lista("SubmFin");
    par(QStringLiteral("Marcas:"), SubmIni, SubmFin);
    // The two boxes stay hidden and get no entries here. Their codes are therefore empty, and
    // llene_lista() adds no condition on arti_subm.
    SubmIni->hide();
    SubmFin->hide();
    etiqueta(QStringLiteral("Desde:"), fila, 1);
    etiqueta(QStringLiteral("Hasta:"), fila++, 2);
    Desde = caja("Desde");
    Hasta = caja("Hasta");
    par(QStringLiteral("Artículos:"), Desde, Hasta);
    Cant = caja("Cant");
    par(QStringLiteral("Cantidad:"), Cant, nullptr);
    PosI = caja("PosI");
    par(QStringLiteral("Fila Inicio:"), PosI, nullptr);
    Texto = caja("Texto");
    par(QStringLiteral("Texto fijo:"), Texto, nullptr);
    cuerpo()->insertLayout(0, rejilla);

    // Read once and kept, since this choice governs the defaults below, the automatic print in
    // showEvent() and whether trabajos() fills the list.
    documento_ = fdmArt->rotulos_documento;
    const QString articulo = kit::take(fdm->articulo_elegido);
    FormCreate();
    if (!construida())
        return;
    acciones([&] {
        Pref->setText(fdm->Velmora.scalar(QStringLiteral("select min(pref_pre) from formatos where tido_cod = 36")).toString());
        if (!documento_) {
            Desde->setText(articulo);
            Hasta->setText(articulo);
        }
        PosI->setText(QStringLiteral("0"));
        Cant->setText(QStringLiteral("1"));
        TFamilia->open();
        TMarcas->open();
        VentanaInforme::lista_codigos(FamIni, TFamilia, QStringLiteral("FAIN_COD"), QStringLiteral("FAIN_NOM"));
        VentanaInforme::lista_codigos(FamFin, TFamilia, QStringLiteral("FAIN_COD"), QStringLiteral("FAIN_NOM"));
        VentanaInforme::lista_codigos(MarIni, TMarcas, QStringLiteral("MARC_COD"), QStringLiteral("MARC_NOM"));
        VentanaInforme::lista_codigos(MarFin, TMarcas, QStringLiteral("MARC_COD"), QStringLiteral("MARC_NOM"));
        grupos_de({});
    });
    // Connected after the first load, so filling the boxes above doesn't trigger these reloads.
    // Only the first box of each pair drives the dependent lists: with families 02 to 05, both
    // group boxes offer the groups of 02.
    connect(FamIni, &QComboBox::currentIndexChanged, this, [this] { acciones([this] { grupos_de(codigo(FamIni)); }); });
    connect(GrpIni, &QComboBox::currentIndexChanged, this, [this] { acciones([this] { subgrupos_de(codigo(GrpIni)); }); });
}

// The groups of the first list's family, the subgroups of the first list's group.
void Tfimprarticulo::grupos_de(const QString& familia) {
    TGrupos->close();
    TGrupos->setParam(QStringLiteral("FAIN_COD"), familia);
    TGrupos->open();
    VentanaInforme::lista_codigos(GrpIni, TGrupos, QStringLiteral("GRIN_COD"), QStringLiteral("GRIN_NOM"));
    VentanaInforme::lista_codigos(GrpFin, TGrupos, QStringLiteral("GRIN_COD"), QStringLiteral("GRIN_NOM"));
    // The subgroup query depends on family and group, so it has to follow the new group list,
    // whichever entry that leaves current.
    subgrupos_de(codigo(GrpIni));
}

void Tfimprarticulo::subgrupos_de(const QString& grupo) {
    TSubgrupo->close();
    TSubgrupo->setParam(QStringLiteral("FAIN_COD"), codigo(FamIni));
    TSubgrupo->setParam(QStringLiteral("GRIN_COD"), grupo);
    TSubgrupo->open();
    VentanaInforme::lista_codigos(SubIni, TSubgrupo, QStringLiteral("SGIN_COD"), QStringLiteral("SGIN_NOM"));
    VentanaInforme::lista_codigos(SubFin, TSubgrupo, QStringLiteral("SGIN_COD"), QStringLiteral("SGIN_NOM"));
}

// Show events can come more than once, for example after the window was hidden, so activado_
// limits the automatic print to the first. The zero timer leaves the print to the event loop,
// after this show event has returned.
void Tfimprarticulo::showEvent(QShowEvent* e) {
    VentanaImpresion::showEvent(e);
    if (activado_)
        return;
    activado_ = true;
    if (documento_)
        QTimer::singleShot(0, this, [this] { SpeedButton1Click(); });
}

// Both boxes are checked before either member is written, so a refused value leaves the previous
// numbers in place and the base print isn't reached. As a quantity, 3 passes, while 0, 2.5 and an
// empty box are refused.
void Tfimprarticulo::SpeedButton1Click() {
    bool bien = false;
    const int cantidad = Cant->text().trimmed().toInt(&bien);
    if (!bien || cantidad < 1) {
        kit::dialogs::information(QStringLiteral("Cantidad: escriba un número entero mayor o igual a 1."), this);
        Cant->setFocus();
        return;
    }
    const auto filas = Decimal::parse(PosI->text().trimmed());
    if (!filas || *filas < Decimal(0)) {
        kit::dialogs::information(QStringLiteral("Fila Inicio: escriba un número mayor o igual a 0."), this);
        PosI->setFocus();
        return;
    }
    cantidad_ = cantidad;
    filas_libres_ = filas->toDouble();
    VentanaImpresion::SpeedButton1Click();
}

QString Tfimprarticulo::prefijo_formato(bool) { return Pref->text(); }

void Tfimprarticulo::trabajos() {
    if (!documento_)
        llene_lista();
    abra_rotulos();
    if (CImpfactura->isEmpty()) {
        kit::dialogs::information(kSinArticulos, this);
        return;
    }
    TrabajoImpresion t;
    t.cuerpo = TrabajoImpresion::Cuerpo::Rotulos;
    t.rotulos = CImpfactura;
    t.filas_libres = filas_libres_;
    CImpfactura->first();
    t.titulo = QStringLiteral("Rótulo articulo ") + CImpfactura->field(QStringLiteral("ARTICULO")).asString();
    corra(t);
}

// Builds one insert whose conditions and values grow together: each pair of question marks added
// to sql needs its two entries in valores, in the same order.
void Tfimprarticulo::llene_lista() {
    // An empty "Hasta" takes "Desde"; both empty: every code.
    const QString desde = Desde->text();
    QString hasta = Hasta->text();
    if (hasta.isEmpty())
        hasta = desde.isEmpty() ? QStringLiteral("zz") : desde;
    // row_number() numbers the articles from 1 by code, so codes A1, A2 and B1 get orders 1, 2 and
    // 3.
    QString sql = QStringLiteral("insert into articulos_reporte (arti_cod, arre_orden) "
                                 "select arti_cod, row_number() over (order by arti_cod) from articulo "
                                 "where arti_cod >= ? and arti_cod <= ?");
    std::vector<fb::Value> valores{desde, hasta};
    struct Rango {
        const char* columna;
        QComboBox *ini, *fin;
        const char* alto;
    };
    const Rango rangos[] = {{"fain_cod", FamIni, FamFin, "zz"}, {"grin_cod", GrpIni, GrpFin, "zz"},
                            {"sgin_cod", SubIni, SubFin, "zzz"}, {"marc_cod", MarIni, MarFin, "zz"},
                            {"arti_subm", SubmIni, SubmFin, "zz"}};
    // A range from 02 to 05 adds its condition with those two values. With both boxes empty the
    // upper bound becomes r.alto and the range is skipped, which matters for rows whose column is
    // null: a comparison would drop them.
    for (const Rango& r : rangos) {
        QString bajo = codigo(r.ini), alto = codigo(r.fin);
        if (bajo.isEmpty() && alto.isEmpty())
            alto = QString::fromLatin1(r.alto);
        if (bajo.isEmpty() && alto == QLatin1String(r.alto))
            continue;
        const QString c = QString::fromLatin1(r.columna);
        sql += QStringLiteral(" and ") + c + QStringLiteral(" >= ? and ") + c + QStringLiteral(" <= ?");
        valores.push_back(bajo);
        valores.push_back(alto);
    }
    // Delete and insert share one transaction, so the old list isn't replaced by an empty one if
    // the insert fails before the commit.
    fb::Transaction tr(fdm->Velmora);
    fdm->Velmora.exec(tr, QStringLiteral("delete from articulos_reporte"));
    fdm->Velmora.exec(tr, sql, valores);
    tr.commit();
}

void Tfimprarticulo::abra_rotulos() {
    bool numero = false;
    // The id counts only in document mode: text 1520 gives 1520 there, while range mode or text
    // that is no integer sends 0.
    const int id = id_documento.trimmed().toInt(&numero);
    CImpfactura->close();
    CImpfactura->openSql(QStringLiteral("select * from impr_articulo(:PREFIJO, :CANTIDAD, :CONEXIST, :IDDOC)"),
                         {{QStringLiteral("PREFIJO"), Pref->text()},
                          {QStringLiteral("CANTIDAD"), cantidad_},
                          {QStringLiteral("CONEXIST"), QString::fromLatin1(ckcero->isChecked() ? "S" : "N")},
                          {QStringLiteral("IDDOC"), documento_ && numero ? id : 0}});
    // The loop below goes by rowCount(), so all the rows have to be loaded first.
    CImpfactura->fetchAll();
    // The base unit and its barcode of each article, one prepared lookup.
    barras_.clear();
    // The join asks for a barcode in the article's own unit. An article without one returns no
    // row, which leaves its unit empty as well as its barcode.
    fb::Statement st(fdm->Velmora, QStringLiteral("select first 1 a.arti_unidad, b.coba_cod from barras_articulo b "
                                                  "join articulo a on a.arti_cod = b.arti_cod "
                                                  "and a.arti_unidad = b.coba_unidad where a.arti_cod = ?"));
    const int col = CImpfactura->field(QStringLiteral("ARTICULO")).index();
    for (int r = 0; r < CImpfactura->rowCount(); ++r) {
        const QString art = CImpfactura->value(r, col).toString();
        if (barras_.contains(art))
            continue;
        st.bind(0, art);
        st.execute();
        Barras b;
        if (st.next()) {
            b = {st.value(0).toString(), st.value(1).toString()};
            st.close();
        }
        // Stored even when nothing was found, so ten labels of one article need one lookup, with
        // or without a barcode.
        barras_.insert(art, b);
    }
}

// Gives null when there is no row to read, so the items can be evaluated without a current label.
fb::Value Tfimprarticulo::columna(const char* campo) const {
    if (!CImpfactura->isActive() || CImpfactura->isEmpty())
        return {};
    return CImpfactura->field(QString::fromLatin1(campo)).value();
}

// Takes the newest insert record of the current article, the one with the highest audi_id. col
// becomes part of the SQL text, so it must be a fixed expression from this code and not typed
// input. Each call runs a query.
fb::Value Tfimprarticulo::registro(const QString& col) const {
    const fb::Value art = columna("ARTICULO");
    if (art.isNull())
        return {};
    return fdm->Velmora.scalar(QStringLiteral("select first 1 ") + col
                                   + QStringLiteral(" from auditoria where tido_cod = 101 and audi_oper = 'I' "
                                                    "and audi_cod = ? order by audi_id desc"),
                               {art});
}

// The functions registered here can run after this method has returned. They therefore capture
// this and copies of the local helpers, not references to locals, and read whatever row is current
// at that moment.
void Tfimprarticulo::vocabulario(Vocabulario& v) {
    auto texto = [&](const char* nombre, const char* campo) {
        v.columna(QString::fromLatin1(nombre), CImpfactura, QString::fromLatin1(campo));
    };
    auto numero = [&](const char* nombre, const char* campo, bool moneda) {
        v.columna(QString::fromLatin1(nombre), CImpfactura, QString::fromLatin1(campo), ClaseDato::Numero, moneda);
    };
    // Not items of labels.
    for (const char* nombre : {"PREFIJO", "NUMERO", "CONCEPTO", "OBSERVACIONES", "NUMERO PAGINA", "NUMERO BARRAS"})
        v.calculado(QString::fromLatin1(nombre), [](const MotorFormato&) { return fb::Value(); });
    v.columna(QStringLiteral("FECHA"), CImpfactura, QStringLiteral("FECHA"), ClaseDato::Fecha);
    v.columna(QStringLiteral("FECHA LETRAS"), CImpfactura, QStringLiteral("FECHA"), ClaseDato::FechaLarga);
    v.calculado(QStringLiteral("FECHA REGISTRO"), [this](const MotorFormato&) { return registro(QStringLiteral("audi_fecha")); },
                ClaseDato::Fecha);
    v.calculado(QStringLiteral("HORA REGISTRO"), [this](const MotorFormato&) {
        // Eight characters drop the fraction of a second: 14:35:07.1230 becomes 14:35:07.
        return registro(QStringLiteral("substring(cast(audi_hora as varchar(20)) from 1 for 8)"));
    });
    v.calculado(QStringLiteral("USUARIO REGISTRO"), [this](const MotorFormato&) { return registro(QStringLiteral("audi_usuario")); });

    texto("CODIGO", "ARTICULO");
    texto("DESCRIPCION", "DESCRIPCION");
    texto("DESCRIPCION CORTA", "DESCCORTA");
    texto("FAMILIA", "NOMFAMI");
    texto("NOMBRE FAMILIA", "NOMFAMI");
    texto("GRUPO", "CODGRUPO");
    texto("NOMBRE GRUPO", "NOMGRUPO");
    texto("SUBGRUPO", "CODSUBG");
    texto("NOMBRE SUBGRUPO", "NOMSUBG");
    // Words shift here: the manufacturer items read the MARC columns and the brand items the SUBM
    // ones, as do the Fabricantes and Marcas boxes.
    texto("FABRICANTE", "CODMARC");
    texto("NOMBRE FABRICANTE", "NOMMARC");
    texto("MARCA", "CODSUBM");
    texto("NOMBRE MARCA", "NOMSUBM");
    texto("LISTA", "LISTA");
    texto("NOMBRE LISTA", "NOMLISTA");
    numero("PRECIO", "PRECIO", true);
    numero("P.U.M.", "PUM", true);
    numero("PESO", "PESO", false);
    // For n = 2 this registers NOMBRE2, PRECIO2, CANTIDAD MINIMA 2 and TOTAL PRECIO2; only the
    // third has a blank before the digit.
    for (int n = 1; n <= 4; ++n) {
        const QString s = QString::number(n);
        v.columna(QStringLiteral("NOMBRE") + s, CImpfactura, QStringLiteral("NOMBRE") + s);
        v.columna(QStringLiteral("PRECIO") + s, CImpfactura, QStringLiteral("PRECIO") + s, ClaseDato::Numero, true);
        v.columna(QStringLiteral("CANTIDAD MINIMA ") + s, CImpfactura, QStringLiteral("CANTMIN") + s, ClaseDato::Numero);
        // TotPrecio: the price times its minimum quantity, when both are there.
        v.calculado(
            QStringLiteral("TOTAL PRECIO") + s,
            [this, s](const MotorFormato&) {
                const fb::Value p = columna(("PRECIO" + s).toLatin1().constData());
                const fb::Value c = columna(("CANTMIN" + s).toLatin1().constData());
                if (p.isNull() || c.isNull())
                    return fb::Value();
                // 1250.50 times 3 gives 3751.50. Four places are kept, with a half going away from
                // zero, so 0.16665 becomes 0.1667.
                return fb::Value((*Decimal::parse(p.toString()) * *Decimal::parse(c.toString()))
                                     .round(4, Decimal::Rounding::HalfAwayFromZero));
            },
            ClaseDato::Numero, true);
    }
    auto de_barras = [this](bool barras) {
        const fb::Value art = columna("ARTICULO");
        if (art.isNull())
            return QString();
        const Barras b = barras_.value(art.toString());
        return barras ? b.barras : b.unidad;
    };
    v.calculado(QStringLiteral("UNIDAD"), [de_barras](const MotorFormato&) { return fb::Value(de_barras(false)); });
    // Delimited for a barcode font; an article without a barcode prints nothing.
    auto delimitado = [](const QString& t, QChar marca) { return t.isEmpty() ? fb::Value() : fb::Value(marca + t + marca); };
    // Article 1001 becomes *1001* here and #1001# in the next item. These two carry the article
    // code; BARRAS and BARRAS 128 carry the barcode kept in barras_.
    v.calculado(QStringLiteral("CODIGO BARRAS"),
                [this, delimitado](const MotorFormato&) { return delimitado(columna("ARTICULO").toString(), u'*'); });
    v.calculado(QStringLiteral("CODIGO BARRAS 128"),
                [this, delimitado](const MotorFormato&) { return delimitado(columna("ARTICULO").toString(), u'#'); });
    v.calculado(QStringLiteral("BARRAS"),
                [de_barras, delimitado](const MotorFormato&) { return delimitado(de_barras(true), u'*'); });
    v.calculado(QStringLiteral("BARRAS 128"),
                [de_barras, delimitado](const MotorFormato&) { return delimitado(de_barras(true), u'#'); });
    v.calculado(
        QStringLiteral("PRECIO LIBRA"),
        [this](const MotorFormato&) {
            // Half of PRECIO, 9000 giving 4500, and only for articles with arti_pesoauto 'S'. The
            // null tests come first so that the lookup runs just when there is something to halve.
            const fb::Value art = columna("ARTICULO");
            const fb::Value precio = columna("PRECIO");
            if (art.isNull() || precio.isNull()
                || fdm->Velmora.scalar(QStringLiteral("select arti_pesoauto from articulo where arti_cod = ?"), {art})
                           .toString()
                       != QLatin1String("S"))
                return fb::Value();
            return fb::Value(*Decimal::parse(precio.toString()) / Decimal(2));
        },
        ClaseDato::Numero, true);
    // Read from the box when the item is evaluated, not when it is registered.
    v.calculado(QStringLiteral("TEXTO FIJO"), [this](const MotorFormato&) { return fb::Value(Texto->text()); });
}
