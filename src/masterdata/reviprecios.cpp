#include "masterdata/reviprecios.h"

#include "masterdata/fdmart.h"
#include "masterdata/replicacion.h"
#include "masterdata/revision_precios.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "purchasing/anulacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>

#include <algorithm>

VELMORA_REGISTRE_VENTANA(Tfreviprecios)

namespace {

constexpr int kTipo = 39;

QLineEdit* caja_lectura(QWidget* dueno, const QString& nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The highest line number stored for revision `id` (0 without lines).
int item_maximo(int id) {
    return int(fdm->Velmora.scalar(L("select max(rvpd_item) from revprecios_detalle where rvpr_id = ?"), {id}).toInt());
}

// "&Marcar todo" and "&Desmarcar todo" at the head of g's popup, over d's OK column.
template <typename F>
void acciones_marcar(kit::Grid* g, F marque) {
    QMenu* menu = g->popupMenu();
    QAction* primera = menu->actions().value(0);
    auto* marcar = new QAction(L("&Marcar todo"), menu);
    auto* desmarcar = new QAction(L("&Desmarcar todo"), menu);
    marcar->setObjectName(QStringLiteral("Marcartodo"));
    desmarcar->setObjectName(QStringLiteral("Desmarcartodo"));
    QObject::connect(marcar, &QAction::triggered, g, [marque] { marque(true); });
    QObject::connect(desmarcar, &QAction::triggered, g, [marque] { marque(false); });
    menu->insertAction(primera, marcar);
    menu->insertAction(primera, desmarcar);
    if (primera) menu->insertSeparator(primera);
}

} // namespace

// ==================================================================== list header

QWidget* CabeceraLista::fila(QWidget* dueno) {
    auto* w = new QWidget(dueno);
    auto* f = new QHBoxLayout(w);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(new QLabel(L("Lista de precios:"), w));
    f->addWidget(ELista = caja_lectura(w, QStringLiteral("ELista")), 1);
    // The captions stand where the program always had them, beside the other column.
    f->addWidget(new QLabel(L("Utilidad:"), w));
    f->addWidget(EMargen = caja_lectura(w, QStringLiteral("EMargen")));
    f->addWidget(new QLabel(L("Margen:"), w));
    f->addWidget(EUtil = caja_lectura(w, QStringLiteral("EUtil")));
    CBIva = new QCheckBox(L("Iva incluido:"), w);
    CBIva->setObjectName(QStringLiteral("CBIva"));
    CBIva->setEnabled(false);
    f->addWidget(CBIva);
    return w;
}

void CabeceraLista::lea(int lista) {
    fb::Statement q(fdm->Velmora,
                    L("select lipr_nom, lipr_margen, lipr_util, lipr_modif from lista_precios where lipr_cod = ?"));
    q.bind(0, lista);
    q.execute();
    if (!q.next()) return;
    const auto fila = q.row();
    ELista->setText(fila[0].toString());
    EMargen->setText(fila[1].isNull() ? QString() : fila[1].toDecimal().toString(2));
    EUtil->setText(fila[2].isNull() ? QString() : fila[2].toDecimal().toString(2));
    CBIva->setChecked(fila[3].toString() == QLatin1String("S"));
}

// ==================================================================== capture

Tfreviprecios::Tfreviprecios(QWidget* parent)
    : TMarcoCaptura(parent, QStringLiteral("Freviprecios"), L("Revisión de precios")),
      lista(fdmArt->lista_precios.toInt()) {
    tipo = kTipo;
    campo_id = QStringLiteral("RVPR_ID");
    procedimiento_id = QStringLiteral("CAMBIE_ID_REVPRECIO");
    campo_prefijo = QStringLiteral("RVPR_PREF");
    campo_numero = QStringLiteral("RVPR_NUMERO");
    editar_tras_fallo = true;
    pregunta_captura = false;
    setAskBeforeCancel(false);

    maestro = CRevision = datos(QStringLiteral("CRevision"), L("SELECT * FROM REVISION_PRECIOS WHERE RVPR_ID = :ID"));
    CRevision->setParam(QStringLiteral("ID"), 0);
    lineas = CRevidetalle = datos(QStringLiteral("CRevidetalle"),
                                  L("SELECT * FROM REVPRECIOS_DETALLE WHERE RVPR_ID = :RVPR_ID ORDER BY RVPD_ITEM"));
    CRevidetalle->setMaster(CRevision, QStringLiteral("RVPR_ID"));
    CRevision->setCascadeDeletes(true);
    CReviprecio = datos(QStringLiteral("CReviprecio"), L("select * from revisa_precios(:LISTA, :DESDE, :HASTA)"));
    CRevpreart = datos(QStringLiteral("CRevpreart"), L("select * from revisa_precios_articulo(:ARTI, :FECHA)"));

    // ---- header
    cuerpo()->addWidget(cabecera_lista.fila(this));
    FRevision = formulario(CRevision);
    DBLookupPrefijo = FRevision->lookup(QStringLiteral("RVPR_PREF"), CPrefijo, QStringLiteral("PREF_PRE"),
                                        QStringLiteral("PREF_PRE"), {}, QStringLiteral("DBLookupPrefijo"));
    ENumero = FRevision->text(QStringLiteral("RVPR_NUMERO"), {}, QStringLiteral("ENumero"));
    EFecha = FRevision->date(QStringLiteral("RVPR_FECHA"), {}, QStringLiteral("EFecha"));
    CBConfirma = FRevision->check(QStringLiteral("RVPR_CONFIRMA"), L("Confirmado"), QStringLiteral("S"),
                                  QStringLiteral("N"), QStringLiteral("CBConfirma"), kit::Form::Detached);
    EDesde = FRevision->date(QStringLiteral("RVPR_FECINI"), {}, QStringLiteral("EDesde"));
    EHasta = FRevision->date(QStringLiteral("RVPR_FECFIN"), {}, QStringLiteral("EHasta"));
    auto* documento = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(L("Número:"), this), DBLookupPrefijo, ENumero,
                                                     new QLabel(L("Fecha:"), this), EFecha, CBConfirma,
                                                     new QLabel(L("Verificar Desde:"), this), EDesde,
                                                     new QLabel(L("Hasta:"), this), EHasta})
        documento->addWidget(w);
    documento->addStretch();
    cuerpo()->addLayout(documento);

    // ---- proposal
    DBGridEh1 = rejilla(CReviprecio, QStringLiteral("DBGridEh1"), QStringLiteral("Revisionprecios"));
    struct Col {
        const char* campo;
        const char* titulo;
        int ancho;
        bool lectura;
    };
    for (const Col& c : {Col{"ARTICULO", "Código", 90, true}, Col{"DESCR", "Descripción", 220, true},
                         Col{"FAMILIA", "Fam.", 30, false}, Col{"GRUPO", "Grp", 30, false},
                         Col{"SUBGRUPO", "Subg", 35, false}, Col{"MARCA", "Fabr", 35, false},
                         Col{"SUBMARCA", "Marca", 40, false}, Col{"FIJO", "Precio Ant.", 75, true},
                         Col{"UNIDAD", "Unidad", 50, true}, Col{"COSTO", "Costo", 70, false},
                         Col{"PORC", "Porc.", 50, true}, Col{"SUGERIDO", "Precio sugerido", 75, true},
                         Col{"DIFER", "Diferencia", 70, true}, Col{"DIFPORC", "Dif%", 50, false},
                         Col{"NUEVO", "Nuevo", 75, false}})
        DBGridEh1->addColumn(L(c.campo), L(c.titulo), c.ancho).setReadOnly(c.lectura);
    DBGridEh1->addColumn(QStringLiteral("OK"), L("Cambiar"), 50).setCheckBox();
    acciones_marcar(DBGridEh1, [this](bool si) { acciones([&] { marque(CReviprecio, si); }); });
    {
        QMenu* menu = DBGridEh1->popupMenu();
        menu->addSeparator();
        QAction* filtros = menu->addAction(L("Habilitar filtros"));
        filtros->setCheckable(true);
        connect(filtros, &QAction::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    }

    // ---- other-lists panel (over the proposal)
    PArticulo = new QWidget(this);
    PArticulo->setObjectName(QStringLiteral("PArticulo"));
    auto* pa = new QVBoxLayout(PArticulo);
    pa->addWidget(new QLabel(L("Revisión de Precios del artículo"), PArticulo));
    auto* articulo = new QHBoxLayout;
    articulo->addWidget(EArtDesc = caja_lectura(PArticulo, QStringLiteral("EArtDesc")), 1);
    articulo->addWidget(EArtUnidad = caja_lectura(PArticulo, QStringLiteral("EArtUnidad")));
    pa->addLayout(articulo);
    auto* nota = new QLabel(kNotaPanel, PArticulo);
    nota->setObjectName(QStringLiteral("LNota"));
    pa->addWidget(nota);
    DBGridArt = rejilla(CRevpreart, QStringLiteral("DBGridArt"), {}, false);
    DBGridArt->addColumn(QStringLiteral("NOMLISTA"), L("Lista"), 120).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("COSTO"), L("Costo"), 70).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("PORC"), L("%"), 45).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("FIJO"), L("Pr.Actual"), 70).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("SUGERIDO"), L("Sugerido"), 70).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("DIFER"), L("Dif."), 60).setReadOnly();
    DBGridArt->addColumn(QStringLiteral("NUEVO"), L("Nuevo pr."), 70);
    DBGridArt->addColumn(QStringLiteral("OK"), L("OK"), 30).setCheckBox();
    acciones_marcar(DBGridArt, [this](bool si) { acciones([&] { marque(CRevpreart, si); }); });
    pa->addWidget(DBGridArt);
    auto* pb = new QHBoxLayout;
    BAceptarArt = new QPushButton(L("F2:Aceptar"), PArticulo);
    BAceptarArt->setObjectName(QStringLiteral("BAceptarArt"));
    BCancelarArt = new QPushButton(L("Esc:Cancelar"), PArticulo);
    BCancelarArt->setObjectName(QStringLiteral("BCancelarArt"));
    connect(BAceptarArt, &QPushButton::clicked, this, [this] { acciones([this] { acepte_panel(); }); });
    connect(BCancelarArt, &QPushButton::clicked, this, [this] { acciones([this] { cierre_panel(); }); });
    pb->addStretch();
    pb->addWidget(BAceptarArt);
    pb->addWidget(BCancelarArt);
    pa->addLayout(pb);
    cuerpo()->insertWidget(cuerpo()->indexOf(DBGridEh1), PArticulo);
    PArticulo->hide();
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // ---- buttons and keys (F2 and Esc act on the panel while it shows)
    BRevisar = boton(L("F8: Revisar"), QStringLiteral("BRevisar"), [this] { revise(); });
    BOtras = boton(L("F6:Otras listas"), QStringLiteral("BOtras"), [this] { otras_listas(); });
    BGrabar = boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_F8, [this] {
        if (!PArticulo->isVisible()) acciones([this] { revise(); });
    });
    bindKey(Qt::Key_F6, [this] {
        if (!PArticulo->isVisible()) acciones([this] { otras_listas(); });
    });
    bindKey(Qt::Key_F2, [this] {
        if (PArticulo->isVisible()) acciones([this] { acepte_panel(); });
        else grabar();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PArticulo->isVisible()) acciones([this] { cierre_panel(); });
        else closeWindow();
    });

    // ---- rules
    CRevision->onNewRecord = [this](ds::ClientDataset& d) {
        relea_listas();
        d.field(QStringLiteral("RVPR_ID")) = 0;
        if (!CPrefijo->isEmpty()) {
            CPrefijo->first();
            d.field(QStringLiteral("RVPR_PREF")) = CPrefijo->field(QStringLiteral("PREF_PRE")).value();
        }
        d.field(QStringLiteral("RVPR_LISTA")) = lista;
        for (const char* c : {"RVPR_ANULADO", "RVPR_CONFIRMA", "RVPR_NUMOK"}) d.field(L(c)) = QStringLiteral("N");
        const QDate hoy = QDate::currentDate();
        d.field(QStringLiteral("RVPR_FECHA")) = hoy;
        d.field(QStringLiteral("RVPR_FECINI")) = hoy.addDays(-1);
        d.field(QStringLiteral("RVPR_FECFIN")) = hoy;
        d.field(QStringLiteral("RVPR_USUARIO")) = fdm->usuario;
        DBLookupPrefijo->setEnabled(CPrefijo->rowCount() > 1);
        item_ = item_guardado_ = 0;
    };
    valide = [this] { return prepare_lineas(); };
    despues_de_grabar = [this] { tras_grabar_revision(); };
    al_abortar = [this] { abandone_previa(); };

    abra({900, 520}, {}, [this] {
        cabecera_lista.lea(lista);
        // Every active series of the kind.
        CPrefijo->setCommandText(L("select * from prefijos p where p.tido_cod = :TIPO and pref_activo = 'S' "
                                   "order by pref_pre"));
        CPrefijo->setParam(QStringLiteral("TIPO"), kTipo);
        CPrefijo->open();
        if (CPrefijo->isEmpty()) {
            fdm->registre_prefijo(kTipo);
            CPrefijo->refresh();
        }
        CRevision->open();
        CRevision->field(QStringLiteral("RVPR_PREF")).onChange = [this](ds::Field&) { proponga_numero(); };
        if (recupere_documento(kRecuperar, QStringLiteral("REVISION_PRECIOS"), QStringLiteral("REVPRECIOS_DETALLE")))
            item_ = item_guardado_ = item_maximo(0);
        DBLookupPrefijo->setEnabled(CPrefijo->rowCount() > 1);
    });
}

// Abort on a revision left with id 0: it stays, annulled, under an id of its own.
void Tfreviprecios::abandone_previa() {
    fdmfact->SRevprecio->execProc();
    const fb::Value id = fdmfact->SRevprecio->param(QStringLiteral("ID"));
    fb::Transaction tr(fdm->Velmora);
    fdm->Velmora.exec(tr, L("update revision_precios set rvpr_id = ?, rvpr_anulado = 'S' where rvpr_id = 0"), {id});
    tr.commit();
}

void Tfreviprecios::revise() {
    if (!kit::commitTyping(this)) return;
    if (CRevision->isEditing() && !CRevision->tryPost()) return;
    CReviprecio->close();
    CReviprecio->setParam(QStringLiteral("LISTA"), lista);
    CReviprecio->setParam(QStringLiteral("DESDE"), CRevision->field(QStringLiteral("RVPR_FECINI")).value());
    CReviprecio->setParam(QStringLiteral("HASTA"), CRevision->field(QStringLiteral("RVPR_FECFIN")).value());
    CReviprecio->open();
    DBGridEh1->setFocus();
}

void Tfreviprecios::marque(ds::ClientDataset* d, bool si) {
    if (!d->isActive() || d->isEmpty()) return;
    if (d->isEditing() && !d->tryPost()) return;
    for (int r = 0; r < d->rowCount(); ++r) {
        d->setRecNo(r);
        d->edit();
        d->field(QStringLiteral("OK")) = si ? QStringLiteral("S") : QStringLiteral("N");
        d->post();
    }
    d->first();
}

void Tfreviprecios::otras_listas() {
    if (!CReviprecio->isActive() || CReviprecio->isEmpty()) return;
    if (CReviprecio->isEditing() && !CReviprecio->tryPost()) return;
    CRevpreart->close();
    CRevpreart->setParam(QStringLiteral("ARTI"), CReviprecio->field(QStringLiteral("ARTICULO")).value());
    CRevpreart->setParam(QStringLiteral("FECHA"), CRevision->field(QStringLiteral("RVPR_FECFIN")).value());
    CRevpreart->open();
    EArtDesc->setText(CReviprecio->field(QStringLiteral("DESCR")).asString());
    EArtUnidad->setText(CReviprecio->field(QStringLiteral("UNIDAD")).asString());
    PArticulo->show();
    DBGridArt->setFocus();
}

void Tfreviprecios::acepte_panel() {
    if (!kit::commitTyping(this)) return;
    if (CRevpreart->isEditing() && !CRevpreart->tryPost()) return;
    const QString articulo = CReviprecio->field(QStringLiteral("ARTICULO")).asString();
    std::vector<replicacion::Sentencia> sentencias;
    for (int r = 0; r < CRevpreart->rowCount(); ++r) {
        CRevpreart->setRecNo(r);
        if (CRevpreart->field(QStringLiteral("OK")).asString() != QLatin1String("S")) continue;
        sentencias.push_back({L("update precios_articulo set prar_fijo = ? where arti_cod = ? and lipr_cod = ?"),
                              {CRevpreart->field(QStringLiteral("NUEVO")).value(), articulo,
                               CRevpreart->field(QStringLiteral("LISTA")).value()}});
    }
    {
        fb::Transaction tr(fdm->Velmora);
        for (const auto& s : sentencias) fdm->Velmora.exec(tr, s.sql, s.valores);
        tr.commit();
    }
    if (!sentencias.empty() && replicacion::inmediata()) {
        replicacion::Opciones opciones;
        opciones.panel = Panel1;
        replicacion::replique(u'P', articulo, replicacion::sentencias(std::move(sentencias)), opciones);
    }
    cierre_panel();
}

void Tfreviprecios::cierre_panel() {
    CRevpreart->close();
    PArticulo->hide();
    DBGridEh1->setFocus();
}

// The ticked proposal rows become the revision's lines, numbered after the highest item
// stored; lines a refused save appended are dropped first, so a retry stores each once.
bool Tfreviprecios::prepare_lineas() {
    if (CReviprecio->isEditing() && !CReviprecio->tryPost()) return false;
    numere_recuperada();
    if (CRevidetalle->isEditing()) CRevidetalle->cancel();
    for (int r = CRevidetalle->rowCount() - 1; r >= 0; --r) {
        CRevidetalle->setRecNo(r);
        if (CRevidetalle->rowStatus() == ds::RowStatus::Inserted) CRevidetalle->remove();
    }
    item_ = item_guardado_;
    if (!CReviprecio->isActive()) return true;
    const ds::ClientDataset::Bookmark actual = CReviprecio->bookmark();
    for (int r = 0; r < CReviprecio->rowCount(); ++r) {
        CReviprecio->setRecNo(r);
        auto p = [this](const char* c) { return CReviprecio->field(L(c)).value(); };
        if (CReviprecio->field(QStringLiteral("OK")).asString() != QLatin1String("S")) continue;
        CRevidetalle->append();
        auto l = [this](const char* c) -> ds::Field& { return CRevidetalle->field(L(c)); };
        l("RVPD_ITEM") = ++item_;
        l("ARTI_COD") = p("ARTICULO");
        l("RVPD_PRVIEJO") = p("FIJO");
        l("RVPR_PRNUEVO") = p("NUEVO");
        l("RVPD_DESC") = p("DESCR");
        l("RVPD_UNIDAD") = p("UNIDAD");
        l("RVPD_COSTO") = p("COSTO");
        l("RVPD_PORC") = p("PORC");
        l("RPVD_SUGERIDO") = p("SUGERIDO");
        l("RVPR_ANULADO") = QStringLiteral("N");
        CRevidetalle->post();
    }
    CReviprecio->gotoBookmark(actual);
    if (!CRevision->isEditing()) CRevision->edit();
    return true;
}

// A revision taken up with Retry is stored with id 0: it takes its id in the database
// first (its lines follow the header's key there), and the window goes on over that row
// with the values the user gave it.
void Tfreviprecios::numere_recuperada() {
    if (CRevision->field(QStringLiteral("RVPR_ID")).asInt() != 0 || CRevision->rowStatus() == ds::RowStatus::Inserted)
        return;
    if (CRevision->isEditing()) CRevision->post();
    std::vector<fb::Value> valores;
    for (int i = 0; i < CRevision->fieldCount(); ++i) valores.push_back(CRevision->field(i).value());
    fdmfact->SRevprecio->execProc();
    const fb::Value id = fdmfact->SRevprecio->param(QStringLiteral("ID"));
    fdm->Velmora.exec(L("update revision_precios set rvpr_id = ? where rvpr_id = 0"), {id});
    CRevision->cancelUpdates();
    CRevision->close();
    CRevision->setParam(QStringLiteral("ID"), id);
    CRevision->open();
    ds::RulesSuspended sin_reglas(*CRevision);
    CRevision->edit();
    for (int i = 0; i < CRevision->fieldCount(); ++i)
        if (CRevision->field(i).name() != QLatin1String("RVPR_ID")) CRevision->field(i) = valores[size_t(i)];
}

void Tfreviprecios::tras_grabar_revision() {
    const int id = int(CRevision->field(QStringLiteral("RVPR_ID")).asInt());
    if (CRevision->field(QStringLiteral("RVPR_CONFIRMA")).asString() == QLatin1String("S") && replicacion::inmediata() &&
        CReviprecio->isActive() && !CReviprecio->isEmpty()) {
        std::vector<revision_precios::Precio> precios;
        for (int r = 0; r < CReviprecio->rowCount(); ++r) {
            CReviprecio->setRecNo(r);
            if (CReviprecio->field(QStringLiteral("OK")).asString() != QLatin1String("S") ||
                CReviprecio->field(QStringLiteral("NUEVO")).isNull())
                continue;
            precios.push_back({CReviprecio->field(QStringLiteral("ARTICULO")).asString(),
                               CReviprecio->field(QStringLiteral("NUEVO")).value()});
        }
        CReviprecio->last();
        if (!precios.empty())
            revision_precios::replique(lista, CReviprecio->field(QStringLiteral("ARTICULO")).asString(), precios,
                                       Panel1);
    }
    fdmfact->id_revision_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprrevision"), this);
    closeWindow();
}

// ==================================================================== consultation

VELMORA_REGISTRE_VENTANA(Tfconsreviprecios)

Tfconsreviprecios::Tfconsreviprecios(QWidget* parent)
    : TMarcoMaestro(parent, QStringLiteral("Fconsreviprecios"), L("Consulta Revisión de precios")),
      lista(fdmArt->lista_precios.toInt()), id(kit::take(fdmfact->id_revision_precios).toInt()) {
    editar_tras_fallo = true;
    maestro = CRevision = datos(QStringLiteral("CRevision"), L("SELECT * FROM REVISION_PRECIOS WHERE RVPR_ID = :ID"));
    CRevision->setParam(QStringLiteral("ID"), id);
    CRevidetalle = datos(QStringLiteral("CRevidetalle"),
                         L("SELECT * FROM REVPRECIOS_DETALLE WHERE RVPR_ID = :RVPR_ID ORDER BY RVPD_ITEM"));
    CRevidetalle->setMaster(CRevision, QStringLiteral("RVPR_ID"));
    CRevision->setCascadeDeletes(true);
    CPrefijo = datos(QStringLiteral("CPrefijo"), L("select pref_pre from prefijos where tido_cod = 39 order by pref_pre"));

    // ---- header
    cuerpo()->addWidget(cabecera_lista.fila(this));
    FRevision = formulario(CRevision);
    auto* documento = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             FRevision->lookup(QStringLiteral("RVPR_PREF"), CPrefijo, QStringLiteral("PREF_PRE"),
                               QStringLiteral("PREF_PRE"), {}, QStringLiteral("DBLookupPrefijo")),
             new QLabel(L("Número:"), this), FRevision->text(QStringLiteral("RVPR_NUMERO"), {}, QStringLiteral("ENumero")),
             new QLabel(L("Fecha:"), this), FRevision->date(QStringLiteral("RVPR_FECHA"), {}, QStringLiteral("EFecha")),
             FRevision->check(QStringLiteral("RVPR_CONFIRMA"), L("Confirmado"), QStringLiteral("S"), QStringLiteral("N"),
                              QStringLiteral("CBConfirma"), kit::Form::Detached),
             new QLabel(L("Verificar Desde:"), this),
             FRevision->date(QStringLiteral("RVPR_FECINI"), {}, QStringLiteral("EDesde")), new QLabel(L("Hasta:"), this),
             FRevision->date(QStringLiteral("RVPR_FECFIN"), {}, QStringLiteral("EHasta"))})
        documento->addWidget(w);
    documento->addStretch();
    cuerpo()->addLayout(documento);

    anulado = new QWidget(this);
    anulado->setObjectName(QStringLiteral("anulado"));
    auto* an = new QHBoxLayout(anulado);
    auto* imagen = new QLabel(anulado);
    imagen->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    an->addWidget(imagen);
    an->addWidget(LRazon = new QLabel(anulado), 1);
    LRazon->setObjectName(QStringLiteral("LRazon"));
    LRazon->setWordWrap(true);
    cuerpo()->addWidget(anulado);
    anulado->hide();

    // ---- lines
    DBGridEh1 = rejilla(CRevidetalle, QStringLiteral("DBGridEh1"), QStringLiteral("Revisionprecios"));
    DBGridEh1->addColumn(QStringLiteral("ARTI_COD"), L("Articulo"), 90).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPD_DESC"), L("Descripción"), 220).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPD_UNIDAD"), L("Unidad"), 50).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPD_PRVIEJO"), L("Pr.Anterior"), 75).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPD_COSTO"), L("Costo"), 70).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPD_PORC"), L("Porc"), 50).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RPVD_SUGERIDO"), L("Sugerido"), 75).setReadOnly();
    DBGridEh1->addColumn(QStringLiteral("RVPR_PRNUEVO"), L("Nuevo precio"), 80);
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // ---- buttons and keys
    BGrabar = boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); });
    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { acciones([this] { imprima(); }); });
    BRotulos = boton(L("F11:Rótulos"), QStringLiteral("BRotulos"), [this] { acciones([this] { rotulos(); }); });
    BReplicar = boton(L("Replicar Inv."), QStringLiteral("BReplicar"), [this] { acciones([this] { replique(); }); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_F2, [this] {
        if (solo_imprime()) acciones([this] { imprima(); });
        else grabar();
    });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });

    CRevidetalle->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(QStringLiteral("RVPD_ITEM")) = ++item_;
        d.field(QStringLiteral("RVPR_ANULADO")) = QStringLiteral("N");
    };
    despues_de_grabar = [this] {
        if (!confirmada_ && CRevision->field(QStringLiteral("RVPR_CONFIRMA")).asString() == QLatin1String("S") &&
            replicacion::inmediata() && !CRevidetalle->isEmpty()) {
            std::vector<revision_precios::Precio> precios;
            const QString clave = CRevidetalle->field(QStringLiteral("ARTI_COD")).asString();
            for (int r = 0; r < CRevidetalle->rowCount(); ++r) {
                CRevidetalle->setRecNo(r);
                precios.push_back({CRevidetalle->field(QStringLiteral("ARTI_COD")).asString(),
                                   CRevidetalle->field(QStringLiteral("RVPR_PRNUEVO")).value()});
            }
            revision_precios::replique(lista, clave, precios, Panel1);
        }
        imprima();
    };

    abra({900, 480}, {CPrefijo, CRevision}, [this] {
        cabecera_lista.lea(lista);
        item_ = item_maximo(id);
        confirmada_ = CRevision->field(QStringLiteral("RVPR_CONFIRMA")).asString() == QLatin1String("S");
        BGrabar->setVisible(!solo_imprime());
        BImprimir->setVisible(solo_imprime());
        if (CRevision->field(QStringLiteral("RVPR_ANULADO")).asString() == QLatin1String("S")) {
            LRazon->setText(fdm->razon_anulacion(kTipo, id));
            anulado->show();
        }
        if (solo_imprime()) {
            FRevision->setReadOnly(true);
            DBGridEh1->setReadOnly(true);
        } else if (!CRevision->isEmpty()) {
            CRevision->edit();
        }
    });
}

// Confirmed revisions only print; so do annulled ones, never confirmed or carried later.
bool Tfconsreviprecios::solo_imprime() const {
    return confirmada_ || CRevision->field(QStringLiteral("RVPR_ANULADO")).asString() == QLatin1String("S");
}

void Tfconsreviprecios::imprima() {
    fdmfact->id_revision_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprrevision"), this);
    closeWindow();
}

void Tfconsreviprecios::rotulos() {
    if (CRevidetalle->isEditing() && !CRevidetalle->tryPost()) return;
    QStringList articulos;
    for (int r = 0; r < CRevidetalle->rowCount(); ++r)
        articulos << CRevidetalle->value(r, CRevidetalle->field(QStringLiteral("ARTI_COD")).index()).toString();
    revision_precios::rotulos(articulos);
    if (!articulos.isEmpty()) fdm->articulo_elegido = articulos.last();
    fdmfact->id_revision_precios = QString::number(id);
    fdmArt->rotulos_documento = true;
    ventanas::abra_modal(QStringLiteral("Tfimprarticulo"), this);
}

void Tfconsreviprecios::replique() {
    if (!replicacion::inmediata() || CRevidetalle->isEmpty()) return;
    if (CRevidetalle->isEditing() && !CRevidetalle->tryPost()) return;
    std::vector<revision_precios::Precio> precios;
    for (int r = 0; r < CRevidetalle->rowCount(); ++r)
        precios.push_back({CRevidetalle->value(r, CRevidetalle->field(QStringLiteral("ARTI_COD")).index()).toString(),
                           CRevidetalle->value(r, CRevidetalle->field(QStringLiteral("RVPR_PRNUEVO")).index())});
    revision_precios::replique(lista, CRevidetalle->field(QStringLiteral("ARTI_COD")).asString(), precios, Panel1, true);
}

// ==================================================================== search

VELMORA_REGISTRE_VENTANA(Tfbuscrevision)

Tfbuscrevision::Tfbuscrevision(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fbuscrevision"), L("Búsqueda de revisiones de precios")),
      lista(fdmArt->lista_precios.toInt()) {
    QLineEdit* codigo = nullptr;
    cabecera(L("Lista de precios:"), codigo, QStringLiteral("ECodlista"), ELista, QStringLiteral("ELista"),
             QString::number(lista));
    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    cuerpo()->addWidget(CBFiltros);
    PRazon = new PanelRazon(this);
    cuerpo()->addWidget(PRazon);
    resultados({}, QStringLiteral("Revisiones"), QStringLiteral("CBusccomp"));
    DBGridEh1->addColumn(QStringLiteral("RVPR_PREF"), L("Prefijo"), 50);
    DBGridEh1->addColumn(QStringLiteral("RVPR_NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(QStringLiteral("RVPR_FECHA"), L("Fecha"), 80);
    DBGridEh1->addColumn(QStringLiteral("RVPR_ANULADO"), L("Anulado"), 50).setCheckBox();
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    // Enter and double click open the consultation (not while filtering).
    DBGridEh1->onEnter = [this] { acciones([this] { modifique(); }); };
    disconnect(DBGridEh1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DBGridEh1->filterRowVisible()) acciones([this] { modifique(); });
    });
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    connect(PRazon->BContinuar, &QPushButton::clicked, this, [this] { continue_razon(); });

    antes_de_buscar = [this] {
        QString sql = L("select rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_anulado from revision_precios r");
        if (fdm->sucursal != 0)
            sql += L(", prefijos p where r.rvpr_lista = :LISTA and r.rvpr_pref = p.pref_pre and p.tido_cod = 39 "
                     "and ((p.sucu_id = 0) or (p.sucu_id = :SUCURSAL))");
        else
            sql += L(" where r.rvpr_lista = :LISTA");
        resultado->setCommandText(sql + L(" order by rvpr_id desc"));
        resultado->setParam(QStringLiteral("LISTA"), lista);
        if (fdm->sucursal != 0) resultado->setParam(QStringLiteral("SUCURSAL"), fdm->sucursal);
    };

    BModificar = boton(L("F4: Modificar"), QStringLiteral("BModificar"), [this] { acciones([this] { modifique(); }); },
                       Qt::Key_F4);
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] { anule(); }, Qt::Key_F3);
    BNuevo = boton(L("F5: Nuevo"), QStringLiteral("BNuevo"), [this] { acciones([this] { nueva(); }); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_F5, [this] {
        if (PRazon->isVisible()) continue_razon();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PRazon->isVisible()) {
            PRazon->hide();
            DBGridEh1->setFocus();
        } else {
            closeWindow();
        }
    });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) relea(QStringLiteral("RVPR_ID"));
        });
    });

    abra({}, {}, [this] {
        ELista->setText(
            fdm->Velmora.scalar(L("select lipr_nom from lista_precios where lipr_cod = ?"), {lista}).toString());
        busque();
    });
}

void Tfbuscrevision::modifique() {
    const int id = actual(QStringLiteral("RVPR_ID")).toInt();
    if (id <= 0) return;
    fdmfact->id_revision_precios = QString::number(id);
    fdmArt->lista_precios = QString::number(lista);
    ventanas::abra(QStringLiteral("Tfconsreviprecios"));
}

void Tfbuscrevision::nueva() {
    fdmArt->lista_precios = QString::number(lista);
    if (fdm->valide_acceso(QStringLiteral("FACTURACION"), 3)) ventanas::abra(QStringLiteral("Tfreviprecios"));
}

void Tfbuscrevision::anule() {
    if (!fdm->valide_acceso(QStringLiteral("FACTURACION"), 3)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
        return;
    }
    if (PanelRazon::requerida()) {
        PRazon->muestre();
        return;
    }
    acciones([this] { anule_con({}); });
}

void Tfbuscrevision::continue_razon() {
    const QString razon = PRazon->razon();
    if (razon.isEmpty()) kit::dialogs::information(PanelRazon::kRazon, this);
    else acciones([&] { anule_con(razon); });
    PRazon->hide();
    DBGridEh1->setFocus();
}

void Tfbuscrevision::anule_con(const QString& razon) {
    const anulacion::Clase c = anulacion::revision_precios(kAnular);
    const anulacion::Documento d{actual(QStringLiteral("RVPR_ID")).toInt(), actual(QStringLiteral("RVPR_PREF")),
                                 actual(QStringLiteral("RVPR_NUMERO")), actual(QStringLiteral("RVPR_ANULADO"))};
    if (anulacion::anule(c, d, razon, this) != anulacion::Hecho::Nada) relea(QStringLiteral("RVPR_ID"));
}
