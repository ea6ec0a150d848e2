#pragma once
// "Editar comprobantes contables": one stored voucher (COMPROBANTE_ENCABEZADO with its
// local lines, tab "Dec.2649", and its NIIF lines, tab "NIIF", both nested) opened from
// Tfdmcnt.consecutivo_comprobante (read and cleared at creation; an unknown id says "No se
// encontró el comprobante solicitado." and closes). Several may be open.
//
// The header shows the voucher's type, series, number and date ("Día:" as year, period
// name and day, read-only), the "Id:" line with the document it comes from and the
// "Registro: " line of its insert audit row; concept, reference, third party, amount, the
// NIIF flag and (under CONTABILIDAD / COMPROBANTES "PREGUNTAR MANDANTE EN COMPROBANTES
// CONTABLES") the mandante may be changed. Opening stamps ENCO_USUARIO with the user.
//
// Read-only: a voucher dated before CONTABILIDAD / GENERAL "FECHA DE BLOQUEO", or a
// document's voucher unless CONTABILIDAD / COMPROBANTES "MODIFICAR COMPROBANTES GENERADOS
// POR OTROS MODULOS" is "SI": the local grid takes no typing and F2 ("F2:&Imprime") prints
// and closes. Without the right CONTABILIDAD 30 the save is disabled.
//
// The lines follow LineasContables with the editor's variations (cost centre checked by
// Tfdmcnt.valide_centro, the subcentre not required, amounts rounded to a multiple of
// 10^d by "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES", an empty setting meaning
// cents, an article required on inventory and fixed-asset accounts, lines without an
// amount stored); moving to a line checks and names its account, third party and cost
// centre (with their month balances under "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL
// DIGITAR MOVIMIENTOS") and shows the part's difference. A stored line whose account has
// since gained sub-accounts is kept with the account's message and the save refuses it
// until a sub-account is chosen.
//
// Saving stores the pending line, refuses an unbalanced part ("No puede grabar un
// comprobante descuadrado" / "No puede grabar un comprobante NIIF descuadrado", unless
// "PERMITIR COMPROBANTES DESCUADRADOS" is "SI") or a line whose account is missing from
// its chart, applies the header with both parts at once, then opens the voucher print
// (Tfimprcomproba) modally and closes. A refused apply keeps everything pending.
// "F3: &Borrar" deletes a voucher no document owns and not before the lock date, after a
// question, in one transaction.

#include "shell/marcos.h"

#include <array>

class LineasContables;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

class Tfedtmovimien : public TMarcoCaptura {
    Q_OBJECT
public:
    explicit Tfedtmovimien(QWidget* parent = nullptr);

    // One part of the voucher: its lines, grid, rules and boxes.
    struct Parte {
        bool niif = false;
        ds::ClientDataset* lineas = nullptr;
        kit::Grid* rejilla = nullptr;
        LineasContables* reglas = nullptr;
        int item = 0;   // the number the last new line took
        QLineEdit *cuenta = nullptr, *tercero = nullptr, *proyecto = nullptr, *centro = nullptr,
                  *subcentro = nullptr;                                            // names
        QLineEdit *saldo_cuenta = nullptr, *saldo_tercero = nullptr, *saldo_centro = nullptr;   // balances
        QLineEdit *dif_debito = nullptr, *dif_credito = nullptr;                   // rule S
        QLineEdit *suma_debito = nullptr, *suma_credito = nullptr;                 // NIIF panel only
        // The article box and the receivable/payable document box of the part.
        QWidget* PArticulo = nullptr;
        QLabel* LArticulo = nullptr;
        QLineEdit* EArticulo = nullptr;
        QLineEdit* EDescarticulo = nullptr;
        QWidget* PDocumento = nullptr;
        QComboBox* CBTipodoc = nullptr;
        QLineEdit* EDocnumero = nullptr;
        QLineEdit* EVence = nullptr;
        QComboBox* CBTipoaplica = nullptr;
        QLineEdit* EDocaplica = nullptr;
    };

    ds::ClientDataset* CComprobante;
    ds::ClientDataset* CDetalle;       // local lines
    ds::ClientDataset* CDetalleniif;   // NIIF lines
    ds::ClientDataset* CTiposdoc;      // receivable and payable document types
    ds::ClientDataset* CConceptos;     // categories, by name
    std::array<Parte, 2> partes;       // [0] local, [1] NIIF
    kit::Form* campos;
    QLabel* LId;
    QLabel* LRegistro;
    QLineEdit *ETipo, *ENomtipo, *EPrefijo, *ENumero, *EAno, *EPeriodo, *EDia;
    QLineEdit *EConcepto, *EReferencia, *ETercero, *ENomtercero, *EMonto, *EMandante, *ENommandante;
    QLabel* LMandante;
    QCheckBox* CBNiif;
    QTabWidget* PCPartes;
    QCheckBox* CBFiltro;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BBorrar;

    bool solo_lectura() const { return solo_lectura_; }
    // The part of the tab showing.
    Parte& parte_actual();

    void guarde();          // F2: save, or print on a read-only voucher
    void imprima();         // the print window, then close
    void borre();           // F3: delete
    void cancele();         // Esc: the loss question, then close
    void cancele_linea(Parte& p);   // Esc while a local line is edited: that line only
    void sugiera_db_cr();   // F5
    bool pendiente() const;

private:
    void construya_parte(Parte& p, const QString& titulo_cuenta);
    void al_entrar();       // the opening rule of the header
    void muestre_linea(Parte& p);
    void totales(Parte& p);
    void refresque(Parte& p);   // centre names, balances and the difference of the line
    void nombres_centro(Parte& p);
    void saldos(Parte& p);
    Decimal saldo(const QString& sql, std::vector<fb::Value> valores);
    void regla_categoria(Parte& p, ds::Field& campo);
    void regla_articulo(Parte& p, ds::Field& campo);
    void entre_columna(Parte& p, int columna);
    void deje_columna(Parte& p, int columna);
    // The article box of the current line shown, with the focus on its code when `enfoque`.
    void muestre_articulo(Parte& p, const QString& tipo, bool enfoque = true);
    bool cuentas_validas();
    bool cuadra();
    void activacion();
    void tome_mandante(const QString& nit);
    QString tercero_encabezado(const QString& nit, bool mandante);

    bool solo_lectura_ = false;
    bool mostrar_saldos_ = false;
    bool inhabilitar_porcentaje_ = false;
    bool preguntar_mandante_ = false;
    bool rejilla_foco_ = false;
    int ano_ = 0, periodo_ = 0;
    QString bloqueo_;
};
