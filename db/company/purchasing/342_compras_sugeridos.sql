-- Company database, purchasing: what to buy. Articles below their minimum stock, the
-- suggested purchases over a range of families and groups, and the suggested order of one
-- supplier per warehouse.
--
-- Rules shared by the three procedures:
-- * Quantities are base units (ARTI_UNIDAD); stock is the ledger's balance at the date
--   (MOVIMIENTO_ARTICULO, as SALDO_INVENTARIO reads it). Exits are the ledger's rows with
--   a negative quantity. An annulled document deletes its ledger rows, so it leaves none.
-- * Pending purchase orders: lines of approved, not annulled orders dated on or before
--   the date, what invoices and deliveries together have not yet taken.
-- * Active articles: state other than "I" and stock kept (ARTI_EXIST other than "N").
-- * PEDIDO: base units still pending on live customer orders at the date
--   (PEDIDOS_PENDIENTES, every warehouse for the total). ORDINV: what live
--   inventory orders will take out of the warehouse (every warehouse for the total),
--   ORDENES_INVENTARIO_PENDIENTES' SALE.
-- * Code ranges compare texts; an empty code counts as "" (and "" equals " ").

SET TERM ^ ;

-- TIPO_COMPRA_TEXTO (code): the purchase type of an article as the lists show it.
CREATE OR ALTER FUNCTION TIPO_COMPRA_TEXTO (CODIGO VARCHAR(1))
RETURNS VARCHAR(8)
AS
BEGIN
  RETURN CASE CODIGO WHEN 'C' THEN 'DIRECTA' WHEN 'R' THEN 'ORDEN' WHEN 'E' THEN 'EXTERIOR' ELSE '' END;
END^

-- ORDENES_PENDIENTES (ARTICULO, BODEGA, FECHA): base units of the article still pending
-- in purchase orders (BODEGA NULL: every warehouse). One row.
CREATE OR ALTER PROCEDURE ORDENES_PENDIENTES (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), FECHA DATE)
RETURNS (CANTIDAD NUMERIC(18,4))
AS
BEGIN
  SELECT COALESCE(SUM(MAXVALUE(CANT_BASE(D.OCDE_CANT, D.OCDE_FACTOR)
                               - (COALESCE(D.OCDE_FACTURADO, 0) + COALESCE(D.OCDE_REMISIONADO, 0)), 0)), 0)
    FROM ORDENES_COMPRA_DETALLE D
    JOIN ORDENES_COMPRA O ON O.ORDC_ID = D.ORDC_ID
   WHERE D.ARTI_COD = :ARTICULO AND (:BODEGA IS NULL OR D.BODE_COD = :BODEGA)
     AND O.ORDC_APROBADO = 'S' AND COALESCE(O.ORDC_ANULADO, 'N') <> 'S'
     AND COALESCE(D.OCDE_ANULADO, 'N') <> 'S' AND O.ORDC_FECHA <= :FECHA
    INTO :CANTIDAD;
  SUSPEND;
END^

-- EXISTENCIAS_BAJO_MINIMO (FECHA, family range, group range, warehouse range, two flags):
-- one row per active warehouse and active article whose minimum in that warehouse (the
-- stand's when above 0, else ARTI_MIN) is above its stock at the date. FALTANTE = minimum
-- - stock; CANT = the stock; ULTCOSTO and FECHACOSTO: the last entry with a cost on or
-- before the date in any warehouse (cost of one base unit; a transfer's entry, of cost 0,
-- is not a purchase). The flags are accepted and not used.
CREATE OR ALTER PROCEDURE EXISTENCIAS_BAJO_MINIMO (
  FECHA   DATE,
  FAMINI  VARCHAR(2),
  FAMFIN  VARCHAR(2),
  GRPINI  VARCHAR(3),
  GRPFIN  VARCHAR(3),
  BODINI  VARCHAR(2),
  BODFIN  VARCHAR(2),
  MARCA1  VARCHAR(1),
  MARCA2  VARCHAR(1))
RETURNS (
  CODIGO      VARCHAR(15),
  NOMBRE      VARCHAR(60),
  CANT        NUMERIC(18,4),
  UNIDAD      VARCHAR(8),
  CODGRUPO    VARCHAR(3),
  NOMGRUPO    VARCHAR(60),
  CODSUBG     VARCHAR(3),
  NOMSUBG     VARCHAR(60),
  CODMARC     VARCHAR(3),
  NOMMARC     VARCHAR(30),
  CODBOD      VARCHAR(2),
  NOMBOD      VARCHAR(30),
  STAND       VARCHAR(20),
  MINIMO      NUMERIC(18,4),
  FALTANTE    NUMERIC(18,4),
  ULTCOSTO    NUMERIC(15,2),
  FECHACOSTO  DATE,
  CODFAMI     VARCHAR(2),
  NOMFAMI     VARCHAR(60),
  CODSUBM     VARCHAR(4),
  NOMSUBM     VARCHAR(60))
AS
  DECLARE VARIABLE COSTO NUMERIC(15,4);
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  FOR SELECT A.ARTI_COD, A.ARTI_DES, A.ARTI_UNIDAD, A.GRIN_COD, G.GRIN_NOM, A.SGIN_COD, S.SGIN_NOM,
             A.MARC_COD, M.MARC_NOM, B.BODE_COD, B.BODE_NOM, ST.STAND_COD,
             IIF(COALESCE(ST.STAND_MIN, 0) > 0, ST.STAND_MIN, COALESCE(A.ARTI_MIN, 0)),
             A.FAIN_COD, F.FAIN_NOM, A.ARTI_SUBM, SM.SUBM_NOM
        FROM BODEGA B
        CROSS JOIN ARTICULO A
        LEFT JOIN STANDS ST ON ST.ARTI_COD = A.ARTI_COD AND ST.STAND_BODEGA = B.BODE_COD
        LEFT JOIN FAMILIA_INVENTARIO F ON F.FAIN_COD = A.FAIN_COD
        LEFT JOIN GRUPO_INVENTARIO G ON G.FAIN_COD = A.FAIN_COD AND G.GRIN_COD = A.GRIN_COD
        LEFT JOIN SUBGRUPO_INVENTARIO S ON S.FAIN_COD = A.FAIN_COD AND S.GRIN_COD = A.GRIN_COD
                                       AND S.SGIN_COD = A.SGIN_COD
        LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD
        LEFT JOIN SUBMARCA SM ON SM.MARC_COD = A.MARC_COD AND SM.SUBM_COD = A.ARTI_SUBM
       WHERE COALESCE(B.BODE_ACTIVA, 'S') = 'S'
         AND B.BODE_COD BETWEEN COALESCE(:BODINI, '') AND COALESCE(:BODFIN, '')
         AND COALESCE(A.ESAR_COD, 'A') <> 'I' AND A.ARTI_EXIST <> 'N'
         AND COALESCE(A.FAIN_COD, '') BETWEEN COALESCE(:FAMINI, '') AND COALESCE(:FAMFIN, '')
         AND COALESCE(A.GRIN_COD, '') BETWEEN COALESCE(:GRPINI, '') AND COALESCE(:GRPFIN, '')
       ORDER BY A.ARTI_COD, B.BODE_COD
      INTO :CODIGO, :NOMBRE, :UNIDAD, :CODGRUPO, :NOMGRUPO, :CODSUBG, :NOMSUBG,
           :CODMARC, :NOMMARC, :CODBOD, :NOMBOD, :STAND, :MINIMO,
           :CODFAMI, :NOMFAMI, :CODSUBM, :NOMSUBM
  DO
  BEGIN
    IF (MINIMO > 0) THEN
    BEGIN
      SELECT COALESCE(SUM(MVAR_CANT), 0) FROM MOVIMIENTO_ARTICULO
       WHERE ARTI_COD = :CODIGO AND BODE_COD = :CODBOD AND MVAR_FECHA <= :FECHA
        INTO :CANT;
      IF (CANT < MINIMO) THEN
      BEGIN
        FALTANTE = MINIMO - CANT;
        COSTO = NULL;
        FECHACOSTO = NULL;
        SELECT FIRST 1 MVAR_COSTO, MVAR_FECHA FROM MOVIMIENTO_ARTICULO
         WHERE ARTI_COD = :CODIGO AND MVAR_FECHA <= :FECHA AND MVAR_CANT > 0 AND MVAR_COSTO > 0
         ORDER BY MVAR_FECHA DESC, MVAR_CONS DESC
          INTO :COSTO, :FECHACOSTO;
        ULTCOSTO = REDONDEE_PAR(COALESCE(COSTO, 0), 2);
        SUSPEND;
      END
    END
  END
END^

SET TERM ; ^
