-- Company database, purchasing: SUGERIDO_TOTAL (whole body of 342_compras_sugeridos.sql,
-- same arguments, rows and rules) with a cheaper supplier look-up per article.
--
-- The supplier of an article (its latest supplier-article row whose third party exists)
-- was read by joining PROVEEDOR_ARTICULO to TERCEROS; the optimizer drove that join from
-- TERCEROS, scanning every third party for each article listed. The rows are now read
-- through the article's own index with the third party's existence checked per row, and
-- the name read by its key afterwards: the same supplier, name and cost.

SET TERM ^ ;

-- SUGERIDO_TOTAL (FECHA, family range, group range, DIAS): one row per active article of
-- the ranges with something to buy, over all warehouses:
--   PROMEDIO = exits of the DIAS days up to the date / DIAS (4 decimals);
--   EXIST    = stock at the date; P = pending purchase orders;
--   CANT     = ARTI_MIN + PROMEDIO x ARTI_DIAS + PEDIDO + ORDINV - EXIST - P, rows with
--              CANT > 0 only.
-- The supplier is the one of the article's supplier rows with the latest cost date (then
-- the lowest tax id), COSTO its cost of one base unit; an article without one comes with an
-- empty supplier and its last entry cost. TOTAL = CANT x COSTO (2 decimals, halves even).
CREATE OR ALTER PROCEDURE SUGERIDO_TOTAL (
  FECHA   DATE,
  FAMINI  VARCHAR(2),
  FAMFIN  VARCHAR(2),
  GRPINI  VARCHAR(3),
  GRPFIN  VARCHAR(3),
  DIAS    INTEGER)
RETURNS (
  CODART    VARCHAR(20),
  DESART    VARCHAR(60),
  CODFAM    VARCHAR(2),
  CODGRP    VARCHAR(3),
  CODSUBG   VARCHAR(3),
  CODMAR    VARCHAR(3),
  CODSUBM   VARCHAR(4),
  NOMFAMI   VARCHAR(60),
  NOMGRUPO  VARCHAR(60),
  NOMSUBG   VARCHAR(60),
  NOMMARC   VARCHAR(30),
  NOMSUBM   VARCHAR(60),
  MINIMO    NUMERIC(15,2),
  PROMEDIO  NUMERIC(18,4),
  EXIST     NUMERIC(18,4),
  PEDIDO    NUMERIC(18,4),
  ORDINV    NUMERIC(18,4),
  CANT      NUMERIC(18,4),
  UNIDAD    VARCHAR(8),
  TIPOCMP   VARCHAR(8),
  NITPROV   VARCHAR(20),
  NOMPROV   VARCHAR(60),
  COSTO     NUMERIC(15,2),
  TOTAL     NUMERIC(15,2))
AS
  DECLARE VARIABLE DESDE DATE;
  DECLARE VARIABLE SALIDAS NUMERIC(18,4);
  DECLARE VARIABLE ORDENADO NUMERIC(18,4);
  DECLARE VARIABLE MINART NUMERIC(18,4);
  DECLARE VARIABLE DIASART INTEGER;
  DECLARE VARIABLE TIPO VARCHAR(1);
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  IF (DIAS IS NULL OR DIAS <= 0) THEN
    DIAS = 1;
  DESDE = FECHA - DIAS;
  PEDIDO = 0;
  ORDINV = 0;
  FOR SELECT A.ARTI_COD, A.ARTI_DES, A.FAIN_COD, A.GRIN_COD, A.SGIN_COD, A.MARC_COD, A.ARTI_SUBM,
             F.FAIN_NOM, G.GRIN_NOM, S.SGIN_NOM, M.MARC_NOM, SM.SUBM_NOM,
             COALESCE(A.ARTI_MIN, 0), COALESCE(A.ARTI_DIAS, 0), A.ARTI_UNIDAD, A.ARTI_TIPOCMP,
             COALESCE(L.SALDO, 0), COALESCE(L.SALIDAS, 0), COALESCE(P.PENDIENTE, 0)
        FROM ARTICULO A
        LEFT JOIN (SELECT ARTI_COD, SUM(MVAR_CANT) AS SALDO,
                          SUM(IIF(MVAR_CANT < 0 AND MVAR_FECHA > :DESDE, -MVAR_CANT, 0)) AS SALIDAS
                     FROM MOVIMIENTO_ARTICULO WHERE MVAR_FECHA <= :FECHA
                    GROUP BY ARTI_COD) L ON L.ARTI_COD = A.ARTI_COD
        LEFT JOIN (SELECT D.ARTI_COD,
                          SUM(MAXVALUE(CANT_BASE(D.OCDE_CANT, D.OCDE_FACTOR)
                                       - (COALESCE(D.OCDE_FACTURADO, 0) + COALESCE(D.OCDE_REMISIONADO, 0)), 0))
                            AS PENDIENTE
                     FROM ORDENES_COMPRA_DETALLE D JOIN ORDENES_COMPRA O ON O.ORDC_ID = D.ORDC_ID
                    WHERE O.ORDC_APROBADO = 'S' AND COALESCE(O.ORDC_ANULADO, 'N') <> 'S'
                      AND COALESCE(D.OCDE_ANULADO, 'N') <> 'S' AND O.ORDC_FECHA <= :FECHA
                    GROUP BY D.ARTI_COD) P ON P.ARTI_COD = A.ARTI_COD
        LEFT JOIN FAMILIA_INVENTARIO F ON F.FAIN_COD = A.FAIN_COD
        LEFT JOIN GRUPO_INVENTARIO G ON G.FAIN_COD = A.FAIN_COD AND G.GRIN_COD = A.GRIN_COD
        LEFT JOIN SUBGRUPO_INVENTARIO S ON S.FAIN_COD = A.FAIN_COD AND S.GRIN_COD = A.GRIN_COD
                                       AND S.SGIN_COD = A.SGIN_COD
        LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD
        LEFT JOIN SUBMARCA SM ON SM.MARC_COD = A.MARC_COD AND SM.SUBM_COD = A.ARTI_SUBM
       WHERE COALESCE(A.ESAR_COD, 'A') <> 'I' AND A.ARTI_EXIST <> 'N'
         AND COALESCE(A.FAIN_COD, '') BETWEEN COALESCE(:FAMINI, '') AND COALESCE(:FAMFIN, '')
         AND COALESCE(A.GRIN_COD, '') BETWEEN COALESCE(:GRPINI, '') AND COALESCE(:GRPFIN, '')
      INTO :CODART, :DESART, :CODFAM, :CODGRP, :CODSUBG, :CODMAR, :CODSUBM,
           :NOMFAMI, :NOMGRUPO, :NOMSUBG, :NOMMARC, :NOMSUBM,
           :MINART, :DIASART, :UNIDAD, :TIPO, :EXIST, :SALIDAS, :ORDENADO
  DO
  BEGIN
    PROMEDIO = DIVIDA_PAR(SALIDAS, DIAS);
    ORDINV = 0;
    SELECT SALE FROM ORDENES_INVENTARIO_PENDIENTES(:CODART, '', :FECHA) INTO :ORDINV;
    ORDINV = COALESCE(ORDINV, 0);
    PEDIDO = 0;
    SELECT CANTIDAD FROM PEDIDOS_PENDIENTES(:CODART, '', :FECHA) INTO :PEDIDO;
    PEDIDO = COALESCE(PEDIDO, 0);
    CANT = MINART + PROMEDIO * DIASART + PEDIDO + ORDINV - EXIST - ORDENADO;
    IF (CANT > 0) THEN
    BEGIN
      MINIMO = MINART;
      TIPOCMP = TIPO_COMPRA_TEXTO(TIPO);
      NITPROV = NULL;
      NOMPROV = NULL;
      COSTO = NULL;
      SELECT FIRST 1 P.TERC_NIT, P.PVAR_COSTO
        FROM PROVEEDOR_ARTICULO P
       WHERE P.ARTI_COD = :CODART AND EXISTS (SELECT 1 FROM TERCEROS T WHERE T.TERC_NIT = P.TERC_NIT)
       ORDER BY P.PVAR_FECHA DESC NULLS LAST, P.TERC_NIT
        INTO :NITPROV, :COSTO;
      IF (NITPROV IS NOT NULL) THEN
        SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NITPROV INTO :NOMPROV;
      IF (NITPROV IS NULL) THEN
        SELECT UCOSTO FROM ULTIMO_COSTO(:CODART, :FECHA, :UNIDAD) INTO :COSTO;
      NITPROV = COALESCE(NITPROV, '');
      NOMPROV = COALESCE(NOMPROV, '');
      COSTO = COALESCE(COSTO, 0);
      TOTAL = MULTIPLIQUE_DIVIDA(CANT, COSTO, 1, 2, 1);
      SUSPEND;
    END
  END
END^

SET TERM ; ^
