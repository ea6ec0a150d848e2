#pragma once
// Main data module: the database connections, the settings cache, access rights, the
// message bar's states, the common dataset configuration and error sink, document
// numbering and lookups, audit rows, amounts in words, the printer map and the
// spreadsheet export. Created first and alive for the whole run (global `fdm`).

#include "shell/instancia.h"
#include "platform/ds/dataset.h"
#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <initializer_list>
#include <vector>
#include <array>
#include <exception>
#include <functional>

// The main data module; nullptr before it is created.
class Tfdm;
extern Tfdm* fdm;

class Tfdm : public QObject {
    Q_OBJECT
public:
    explicit Tfdm(QObject* parent = nullptr);
    ~Tfdm() override;

    // ---- connections (Database, User_Name and password are set at run time)
    fb::Database Velmora;      // company database: nearly every query runs here
    fb::Database ConGeneral;   // general database: users and companies
    fb::Database ConReplica;   // another company's database (replication, stock copies)

    // ---- datasets
    ds::ClientDataset* CConfiguracion = nullptr;   // SELECT * FROM CONFIGURACION, all in memory
    ds::ClientDataset* CNomcampos = nullptr;       // field captions
    ds::ClientDataset* CCompania = nullptr;        // COMPANIA of the general database
    ds::ClientDataset* CAgencia = nullptr;         // SUCURSALES
    ds::ClientDataset* CAudit = nullptr;           // one text field AUDIT (35): "Registro:" lines
    ds::ClientDataset* CBorrar = nullptr;          // scratch: composed SQL with bound values
    ds::ClientDataset* CConsolide = nullptr;       // CONSOLIDE_FALTANTES of one run (:ID)
    ds::StoredProc* IdConsolide = nullptr;         // CAMBIE_ID_CONS -> ID
    // The accounting interfaces of one document type and prefix, as ID and NOMBRE; each
    // area's interface choice sets its statement (values bound) and closes it again.
    ds::ClientDataset* QInterfaces = nullptr;
    // Document types by long name with their series nested (TPrefijo, by code), and voucher
    // types by code with their accounting series nested (TPrefconta). A window that lists
    // one module's types filters TTipodoc on TIDO_MODULO.
    ds::ClientDataset* TTipodoc = nullptr;
    ds::ClientDataset* TPrefijo = nullptr;
    ds::ClientDataset* TTipocomp = nullptr;
    ds::ClientDataset* TPrefconta = nullptr;
    // CONTABILIZA_PENDIENTE (input IDCNT): turns a provisional posting into its voucher.
    ds::StoredProc* SContapend = nullptr;
    // MOVER_FORMATO (TIPO, PREFI, POSICIONES, DESDE, HASTA, ACCION): moves or scales a
    // print format's rows (the format editor's move tool).
    ds::StoredProc* Smueveformato = nullptr;
    ds::ClientDataset* CReplica = nullptr;         // REPLICA_COMPANIA
    ds::ClientDataset* CReplarticulo = nullptr;    // REPLICA_ARTICULO_ESTADO of one id (:ID)
    ds::ClientDataset* CReplicas = nullptr;        // scratch on ConReplica
    // The whole-list price procedures on ConReplica, run in a related company's
    // transaction: FORMULA_PRECIOS (the eighteen inputs by name), COPIA_LISTA_PRECIOS
    // (ORIGEN, DESTINO) and CAMBIO_PRECIOS (FECHA).
    ds::StoredProc* SFormprecRep = nullptr;
    ds::StoredProc* SCopyListReplic = nullptr;
    ds::StoredProc* SCambiaprecReplic = nullptr;
    // Cost projects with their centres nested (TCentros, by project), and the company's
    // users from the general database (USUA_COD, USUA_NOMBRE; :COMP the company code).
    ds::ClientDataset* TProyectos = nullptr;
    ds::ClientDataset* TCentros = nullptr;
    ds::ClientDataset* QUsuarios = nullptr;
    // A sales invoice written into a related company's sales database on ConReplica: the
    // new id there (CAMBIE_ID_FACTURA -> ID) and the invoice by :ID with its lines nested.
    ds::StoredProc* SIdfactreplica = nullptr;
    ds::ClientDataset* Tfactreplica = nullptr;
    ds::ClientDataset* Tfactdetreplica = nullptr;
    // The database the scratch datasets of windows run on.
    fb::Database& QBorrar() { return Velmora; }

    // ---- session
    QString modulo;
    QString usuario;
    QString nombre_usuario;
    int sucursal = 0;                 // 0 = no branch
    int duracion_busquedas = 0;       // milliseconds
    QString color_ventana;
    std::array<QString, 15> nombres_periodo;   // 1..12 months, 13 "Ajustes", 14 "Cierre"
    int tamano_paquete = 1000;
    QString orden_articulos;          // "CODIGO", "DES" or "REF"

    // ---- status and errors
    bool sin_mensaje_espera = false;
    bool hubo_error = false;

    // ---- posting review
    bool revisar_contabilizacion = false;
    int contabiliza_tipodoc = 0;
    int contabiliza_iddoc = 0;

    // ---- window hand-off
    bool modo_consulta = false;
    bool seleccion_modal = false;
    bool solo_proveedores = false;
    bool terceros_solo_consulta = false;
    bool desde_nuevo_articulo = false;
    QString articulo_elegido, codigo_detalle, articulo_consulta, fecha_consulta, bodega_lotes,
        lote_elegido, fecha_documento, tipo_documento, id_documento, tipo_destino,
        documentos_elegidos, fecha_desde, fecha_hasta, tipo_doc_cartera, prefijo_doc, numero_doc,
        interfaz_id, formato_tipo, formato_prefijo, articulo_editar, familia_articulo,
        grupo_articulo, tarifa_iva_articulo;
    int id_consolidacion = 0;
    int id_consolidacion_cartera = 0;
    QString tipo_doc_elegido, nombre_tipo_elegido, prefijo_doc_elegido, numero_doc_elegido;

    // ---- instant messages
    QString mensaje_respuesta, autor_mensaje, mensaje_automatico;

    // ---- e-mail window
    QString asunto_correo, adjunto_correo, nit_correo;
    int id_mensaje_correo = 0;
    bool correo_cartera = false;

    // ---- purchase invoice import
    int importar_tipo = 0;
    int importar_tipo_archivo = 0;
    QString importar_prefijo, importar_numero, importar_bodega, importar_archivo,
        importar_separador, importar_delimitador;
    QDateTime importar_fecha;

    // ---- settings
    void cargue_configuracion();
    // Exact match of the three keys; a missing row shows "No se encontró la configuración "
    // + property and gives empty text.
    QString configuracion(const QString& modulo_, const QString& categoria, const QString& propiedad);
    // The setting as an integer; an empty or non-numeric value throws ErrorConversion.
    int configuracion_entero(const QString& modulo_, const QString& categoria, const QString& propiedad);

    // ---- access rights and users
    bool valide_acceso(const QString& modulo_, int opcion);
    bool acceso_editacomproba(const QString& usuario_, const QString& modulo_, int opcion);
    QString valide_usuario(const QString& usuario_);

    // ---- message bar
    void mostrar_mensaje();
    void quitar_mensaje();
    void mostrar_advertencia(const QString& mensaje);
    void mostrar_alerta(const QString& mensaje);

    // Packet size, wait message and the common error handlers for every client dataset
    // that `owner` holds at any depth, and the search time-out for every grid.
    void ConfigurarProviders(QObject* owner);
    // Saves the current row of a configured dataset from a window: puts it in edit when it
    // is not, runs `escriba` (the values typed), posts and applies. True when stored. A
    // refused apply (told by the error sink) leaves the row in edit with its values,
    // pending; a before-post handler that abandons ends it silently; any other error goes
    // to ENoManejada(ventana). False in those cases.
    bool grabe_fila(QObject* ventana, ds::ClientDataset& d, const std::function<void()>& escriba);

    // ---- dates ("yyyy/MM/dd", the program's short date format)
    static QString fecha_texto(const QDate& fecha);
    static QDate texto_fecha(const QString& texto);   // invalid date for bad text

    // ---- error sink
    // Application-wide handler: any exception that leaves an event handler.
    void ENoManejada(QObject* sender, const std::exception& e);
    void ENoManejada(QObject* sender, const QString& mensaje);   // non-standard exceptions
    // Edit, post and delete errors of configured client datasets: reported, then the
    // operation is abandoned silently.
    ds::ErrorAction ManejarClientError(ds::ClientDataset& dataset, const ds::DatasetError& e,
                                       ds::ErrorOp op);
    // Update errors while applying: reported, and the apply stops (everything stays pending).
    ds::UpdateAction ManejarError(ds::ClientDataset& dataset, const ds::RowView& row,
                                  const ds::DatasetError& e, ds::UpdateKind kind,
                                  const QString& origen);
    // An update error of an apply as the error box would tell it (rows of table
    // `origen`), written to the error log and not shown: for a caller that lists the
    // refusals of many saves in one message.
    QString texto_error_grabacion(const ds::DatasetError& e, const QString& origen);
    // Caption of a column from NOMBRES_CAMPOS, or the name itself.
    QString nombre_campo(const QString& nombre);
    // Path of "ERRORES.TXT": the application directory, or a per-user data folder when
    // that directory is missing or read-only.
    static QString archivo_errores();

    // ---- document types, numbering and lookups
    void registre_prefijo(int tipo);
    static QString complete_numero(const QString& numero);
    static QString complete_numero_n(const QString& texto, int ancho);
    bool existe_numero(int tipo, const QString& prefijo, const QString& numero);
    bool valide_numero(int tipo, const QString& prefijo, const QString& sugerido, ds::Field& numero);
    QString num_documento(int tipo, int id);
    void numero_documento(int tipo, int id, ds::Field& numero, ds::Field& prefijo);
    QString nombre_tipo(int tipo);
    void valide_fecha(ds::Field& fecha);

    // ---- audit, annulment reasons, amounts in words, printer map, spreadsheet
    void grabe_auditoria(bool entrando);
    QString razon_anulacion(int tipo, int id);
    // "Registro: " + date, time and user of the document's insert row ("" when none).
    QString linea_registro(int tipo, int id);
    QString numero_a_letras(Decimal monto);
    QString nombre_impresora(const QString& logico);
    // Writes the dataset's rows as an .xlsx file (sheet "None", a header row of field
    // names, one row per record). A relative name goes next to the executable.
    void archivo_excel(const QString& archivo, ds::ClientDataset& dataset);

private:
    enum class Origen { Aplicacion, Cliente, Proveedor };
    void sumidero(const QString& mensaje, Origen origen, const std::exception* e,
                  ds::ClientDataset* dataset, const QString& fuente);
    void escriba_log(const QString& mensaje);

private:
    Instancia<Tfdm> instancia_{this, fdm};
};

// Where a document type lives, for the number test and the document lookups of Tfdm. The
// program's types are a fixed table; a type of other tables (the tests' own document
// table) is registered at run time. Names are string literals; every value reaches SQL
// as a bound parameter.
namespace tipos_documento {
struct Tipo {
    int tipo;
    const char* tabla;
    const char* id;
    const char* prefijo;
    const char* numero;
    const char* campo;      // found-id field written by the number test ("" = none kept)
    bool n;                 // known to num_documento
    bool d;                 // known to numero_documento
    bool prueba_numero;     // known to the number test
    bool filtra_tipo;       // rows of that TIDO_COD only
};
// False, and nothing changes, when the type is already known.
bool registre(const Tipo& tipo);
void retire(int tipo);   // a registered type only; the fixed table stays
bool conocido(int tipo);
} // namespace tipos_documento

// Thrown for a text that should hold a number and does not (empty or non-numeric setting).
class ErrorConversion : public std::runtime_error {
public:
    explicit ErrorConversion(const QString& mensaje);
    QString mensaje() const { return mensaje_; }
private:
    QString mensaje_;
};


// Found-id fields of the area data modules: each data module registers its fields under
// "Class.field" (e.g. "Tfdmfact.id_factura") when it is created and withdraws them when
// it is destroyed. The number test writes and clears them through this registry, so the
// shell needs no header of the other subsystems.
namespace campos_id {
void registre(const QString& nombre, QString* campo);
void retire(QString* campo);
QString* campo(const QString& nombre);   // nullptr when no module registered it

// Registers "clase.campo" for each field while it lives: a data module holds one as a
// member declared after its fields, so they are withdrawn when the module goes.
class Registros {
public:
    Registros(const QString& clase, std::initializer_list<std::pair<const char*, QString*>> campos);
    ~Registros();
    Registros(const Registros&) = delete;
    Registros& operator=(const Registros&) = delete;
private:
    std::vector<QString*> campos_;
};
} // namespace campos_id
