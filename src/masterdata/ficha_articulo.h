#pragma once
// TMarcoArticulo, the frame of the two windows that edit one article, the new-article
// window (TFNuevoarti) and the article consultation window (TFEditararti):
// - the article's row, CArticulo over "SELECT * FROM ARTICULO WHERE ARTI_COD = :COD", with
//   one editor per field shown and the fixed lists of state, stock mode and purchase type;
// - the lists of families (code and name), the groups of the article's family, the
//   subgroups of its group, brands (by name), the sub-brands of its brand and VAT rates
//   (code and rate); the dependent lists follow the row's values whatever changes them;
// - the buttons beside the family, brand and VAT-rate lists (TFGrupinve, TFMarcas,
//   Tftarifiva, by class name), each remembered as opened so the window can refresh its
//   list on its next activation;
// - the "Franquicia" panel ("Franquicia" shows it, "Continuar" hides it);
// - "Bono de pago" and "Valor bono:" shown only when FACTURACION / ARTICULOS "PERMITIR
//   GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS" is "SI"; checking it enables
//   the value and fills it with "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO" (in the
//   consultation window only when the value is empty or 0);
// - the progress panel of the article's replication (kind "A") to the related companies.

#include "shell/marcos.h"

#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

class TMarcoArticulo : public TMarcoMaestro {
    Q_OBJECT
public:
    enum class Ficha { Nueva, Consulta };

    TMarcoArticulo(QWidget* parent, const QString& nombre, const QString& titulo, Ficha ficha);

    ds::ClientDataset* CArticulo;
    ds::ClientDataset* CFamilias;      // FAIN_COD, NOMBRE
    ds::ClientDataset* CGrupos;        // GRIN_COD, GRIN_NOM of :FAIN
    ds::ClientDataset* CSubgrupos;     // SGIN_COD, SGIN_NOM of :FAIN, :GRIN
    ds::ClientDataset* CMarcas;        // MARC_COD, MARC_NOM by name
    ds::ClientDataset* CSubmarcas;     // SUBM_COD, SUBM_NOM of :MARC
    ds::ClientDataset* CTarifas;       // TAIV_COD, NOMBRE
    ds::ClientDataset* CEstados;       // fixed lists (in memory): CODIGO, NOMBRE
    ds::ClientDataset* CExistencias;
    ds::ClientDataset* CTiposcompra;
    kit::Form* FArticulo;

    // The article's code: bound to ARTI_COD in the new-article window, a plain box in the
    // consultation window.
    QLineEdit* ECodigo;
    QLineEdit *EDescripcion, *EUnidad, *EDescorta, *EConsumo, *EFomento, *EInalc, *EArancel, *EInvima, *EFecha,
        *EValorbono, *EMaximo, *EMinimo, *EDias, *EDianalis, *EVidautil, *ECantmax;
    QCheckBox *CBDesvar, *CBCalidad, *CBBono;
    QComboBox *CBFamilia, *CBGrupo, *CBSubgrupo, *CBMarca, *CBSubmarca, *CBEstado, *CBIva, *CBExistencias, *CBTipocmp;
    QLabel* LValorbono;
    QGroupBox* GBNiveles;               // "Niveles de stock" / "Nivel de stock"
    QPushButton *BFamilias, *BMarcas, *BTarifas;
    QWidget* PDatos;                    // the article's data
    QGroupBox* PFranquicia;
    QLineEdit *EMargdev, *EFaccons;
    QCheckBox *CBCantsuc, *CBConsumir, *CBBasecons;
    QPushButton *BFranquicia, *BContinuar;
    QLabel* Panel1;                     // progress of the replication

    bool franquicia_visible() const;
    void muestre_franquicia(bool visible);
    bool bono_visible() const { return bono_; }

protected:
    // Ends construction: the lists and the article's dataset opened, the frame's rules in
    // place, then `inicio`.
    bool abra_ficha(const std::function<void()>& inicio);
    // Adds a change rule to a field of the article, after the rules it already has (the
    // dataset is open).
    void regla(const char* campo, std::function<void(ds::Field&)> r);
    // Re-reads the family list (with its groups and subgroups), the brand list (with its
    // sub-brands) and always the VAT rates.
    void refresque_listas(bool familias, bool marcas);
    // The marks of the lists whose windows were opened from here, cleared when read.
    bool familias_abiertas();
    bool marcas_abiertas();
    // Shows "Bono de pago" as the row's value says (checked when the value is not empty and
    // not 0).
    void muestre_bono();
    // The article `codigo` sent to the related companies (kind "A"), as stored now.
    void replique(const QString& codigo, bool nuevo);
    // Writes the code into Tfdm.codigo_detalle, opens `clase` by name and clears the field
    // again (the window took it at creation). False when the window is not available.
    bool abra_detalle(const QString& clase, const QString& codigo);
    QString valor(const char* campo) const;   // "" without a row
    // The lines of the code and the description (columns 2 and 3 of the first line free).
    QGridLayout* arriba() const { return linea_codigo_; }

    static inline const QString kModulo = QStringLiteral("INVENTARIO");
    static inline const QString kCategoria = QStringLiteral("ARTICULOS");

private:
    void siga_listas();
    void reabra(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, QString>> valores, bool siempre);
    void bono_marcado(bool marcado);

    Ficha ficha_;
    QGridLayout* linea_codigo_ = nullptr;
    bool bono_ = false;
    bool familias_abiertas_ = false;
    bool marcas_abiertas_ = false;
};
