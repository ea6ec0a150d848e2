-- Company database, purchase reports: the purchase lines every report reads and the
-- purchases-per-article report.
--
-- The date indexes of the five purchase headers (*_FECHA) are created with their tables
-- (302_compras_documentos.sql); the reports' date ranges use them.

SET TERM ^ ;

-- A value inside a report range. The ends at their open defaults filter nothing: a
-- "from" that is empty or "0", a "to" that is empty, "zz" or "zzz". So a report of
-- everything keeps codes such as "(2) tornillo", "Ñame" or "zzz1", and a lone "from"
-- keeps everything from it on. 1 inside, 0 outside (a NULL value is inside only an open
-- range).
CREATE OR ALTER FUNCTION EN_RANGO (VALOR VARCHAR(60), DESDE VARCHAR(60), HASTA VARCHAR(60))
RETURNS SMALLINT
AS
BEGIN
  IF (COALESCE(DESDE, '') NOT IN ('', '0') AND (VALOR IS NULL OR VALOR < DESDE)) THEN
    RETURN 0;
  IF (COALESCE(HASTA, '') NOT IN ('', 'zz', 'zzz') AND (VALOR IS NULL OR VALOR > HASTA)) THEN
    RETURN 0;
  RETURN 1;
END^

-- The purchase lines of the kinds in the mask KINDS (1 invoices, 2 supplier deliveries,
-- 4 returns, 8 orders, 16 quotations; 0 none) dated DESDE to HASTA.
-- BASE = line total - VAT - consumption tax; DTO = unit discount x quantity; CANTIDAD,
-- UNIDAD and FACTOR as the line holds them (CANTIDAD x FACTOR is the quantity in base
-- units). A return's line (type 24) takes back what was bought: its CANTIDAD, BASE, IVA,
-- CONSUMO, DTO and TOTAL come negative, so sums over several kinds are net of returns.
-- A line is annulled when it or its document is; annulled lines come only when
-- ANULADOS is "S". SUCURSAL 0 keeps every series; another branch keeps the series
-- (PREFIJOS) of that branch and of branch 0.
CREATE OR ALTER PROCEDURE LINEAS_COMPRA (
  KINDS    INTEGER,
  DESDE    DATE,
  HASTA    DATE,
  SUCURSAL INTEGER,
  ANULADOS CHAR(1))
RETURNS (
  TIPO     INTEGER,
  ID       INTEGER,
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(6),
  FECHA    DATE,
  NIT      VARCHAR(20),
  NUMPROV  VARCHAR(8),
  ITEM     INTEGER,
  ARTICULO VARCHAR(15),
  BODEGA   VARCHAR(2),
  CANTIDAD NUMERIC(15,8),
  UNIDAD   VARCHAR(8),
  FACTOR   NUMERIC(15,8),
  BASE     NUMERIC(15,2),
  IVA      NUMERIC(15,2),
  CONSUMO  NUMERIC(15,2),
  DTO      NUMERIC(15,2),
  TOTAL    NUMERIC(15,2),
  ANULADO  CHAR(1))
AS
BEGIN
  FOR SELECT L.TIPO, L.ID, L.PREFIJO, L.NUMERO, L.FECHA, L.NIT, L.NUMPROV, L.ITEM, L.ARTICULO,
             L.BODEGA, L.CANTIDAD, L.UNIDAD, L.FACTOR,
             L.TOTAL - L.IVA - L.CONSUMO, L.IVA, L.CONSUMO,
             CAST(MULTIPLIQUE_DIVIDA(L.DTOUNIT, L.CANTIDAD, 1, 2) AS NUMERIC(15,2)),
             L.TOTAL, L.ANULADO
        FROM (
          SELECT 21 AS TIPO, H.FACO_ID AS ID, H.PREF_PRE AS PREFIJO, H.FACO_NUMERO AS NUMERO,
                 H.FACO_FECHA AS FECHA, H.TERC_NIT AS NIT, H.FACO_NUMPROV AS NUMPROV,
                 D.FCDE_ITEM AS ITEM, D.ARTI_COD AS ARTICULO, D.BODE_COD AS BODEGA,
                 COALESCE(D.FCDE_CANT, 0) AS CANTIDAD, D.FCDE_UNIDAD AS UNIDAD,
                 COALESCE(D.FCDE_FACTOR, 1) AS FACTOR, COALESCE(D.FCDE_TOTAL, 0) AS TOTAL,
                 COALESCE(D.FCDE_IVAMONTO, 0) AS IVA, COALESCE(D.FCDE_CONSUMO, 0) AS CONSUMO,
                 COALESCE(D.FCDE_DTOMONTO, 0) AS DTOUNIT,
                 IIF(H.FACO_ANULADO = 'S' OR D.FCDE_ANULADO = 'S', 'S', 'N') AS ANULADO
            FROM FACTURAS_COMPRA H
            JOIN FACTURAS_COMPRAS_DETALLE D ON D.FACO_ID = H.FACO_ID
           WHERE BIN_AND(:KINDS, 1) <> 0 AND H.FACO_FECHA BETWEEN :DESDE AND :HASTA
          UNION ALL
          SELECT 22, H.REPR_ID, H.PREF_PRE, H.REPR_NUMERO, H.REPR_FECHA, H.TERC_NIT, H.REPR_NUMPROV,
                 D.RPVD_ITEM, D.ARTI_COD, D.BODE_COD, COALESCE(D.RPVD_CANT, 0), D.RPVD_UNIDAD,
                 COALESCE(D.RPVD_FACTOR, 1), COALESCE(D.RPVD_TOTAL, 0), COALESCE(D.RPVD_IVAMONTO, 0),
                 COALESCE(D.RPVD_CONSUMO, 0), COALESCE(D.RPVD_DTOMONTO, 0),
                 IIF(H.REPR_ANULADO = 'S' OR D.RPVD_ANULADO = 'S', 'S', 'N')
            FROM REMISION_PROVEEDOR H
            JOIN REMISION_PROVEEDOR_DET D ON D.REPR_ID = H.REPR_ID
           WHERE BIN_AND(:KINDS, 2) <> 0 AND H.REPR_FECHA BETWEEN :DESDE AND :HASTA
          UNION ALL
          -- the unit discount stays positive: times the negative quantity its DTO is negative
          SELECT 24, H.DVCO_ID, H.PREF_PRE, H.DVCO_NUMERO, H.DVCO_FECHA, H.TERC_NIT, NULL,
                 D.DVCD_ITEM, D.ARTI_COD, D.BODE_COD, -COALESCE(D.DVCD_CANT, 0), D.DVCD_UNIDAD,
                 COALESCE(D.DVCD_FACTOR, 1), -COALESCE(D.DVCD_TOTAL, 0), -COALESCE(D.DVCD_IVAMONTO, 0),
                 -COALESCE(D.DVCD_CONSUMO, 0), COALESCE(D.DVCD_DTOMONTO, 0),
                 IIF(H.DVCO_ANULADO = 'S' OR D.DVCD_ANULADO = 'S', 'S', 'N')
            FROM DEVOLUCIONES_COMPRAS H
            JOIN DEVOLUCIONES_COMPRAS_DET D ON D.DVCO_ID = H.DVCO_ID
           WHERE BIN_AND(:KINDS, 4) <> 0 AND H.DVCO_FECHA BETWEEN :DESDE AND :HASTA
          UNION ALL
          SELECT 23, H.ORDC_ID, H.PREF_PRE, H.ORDC_NUMERO, H.ORDC_FECHA, H.TERC_NIT, NULL,
                 D.OCDE_ITEM, D.ARTI_COD, D.BODE_COD, COALESCE(D.OCDE_CANT, 0), D.OCDE_UNIDAD,
                 COALESCE(D.OCDE_FACTOR, 1), COALESCE(D.OCDE_TOTAL, 0), COALESCE(D.OCDE_IVAMONTO, 0),
                 COALESCE(D.OCDE_CONSUMO, 0), COALESCE(D.OCDE_DTOMONTO, 0),
                 IIF(H.ORDC_ANULADO = 'S' OR D.OCDE_ANULADO = 'S', 'S', 'N')
            FROM ORDENES_COMPRA H
            JOIN ORDENES_COMPRA_DETALLE D ON D.ORDC_ID = H.ORDC_ID
           WHERE BIN_AND(:KINDS, 8) <> 0 AND H.ORDC_FECHA BETWEEN :DESDE AND :HASTA
          UNION ALL
          SELECT 25, H.COPR_ID, H.PREF_PRE, H.COPR_NUMERO, H.COPR_FECHA, H.TERC_NIT, NULL,
                 D.CPRD_ITEM, D.ARTI_COD, D.BODE_COD, COALESCE(D.CPRD_CANT, 0), D.CPRD_UNIDAD,
                 COALESCE(D.CPRD_FACTOR, 1), COALESCE(D.CPRD_TOTAL, 0), COALESCE(D.CPRD_IVAMONTO, 0),
                 COALESCE(D.CPRD_CONSUMO, 0), COALESCE(D.CPRD_DTOMONTO, 0),
                 IIF(H.COPR_ANULADO = 'S' OR D.CPRD_ANULADO = 'S', 'S', 'N')
            FROM COTIZACION_PROVEEDOR H
            JOIN COTIZACIONES_PROVEEDOR_DET D ON D.COPR_ID = H.COPR_ID
           WHERE BIN_AND(:KINDS, 16) <> 0 AND H.COPR_FECHA BETWEEN :DESDE AND :HASTA
        ) L
       WHERE (COALESCE(:ANULADOS, 'N') = 'S' OR L.ANULADO <> 'S')
         AND (COALESCE(:SUCURSAL, 0) = 0
              OR EXISTS (SELECT 1 FROM PREFIJOS P
                          WHERE P.TIDO_COD = L.TIPO AND P.PREF_PRE = L.PREFIJO
                            AND P.SUCU_ID IN (0, :SUCURSAL)))
      INTO :TIPO, :ID, :PREFIJO, :NUMERO, :FECHA, :NIT, :NUMPROV, :ITEM, :ARTICULO, :BODEGA,
           :CANTIDAD, :UNIDAD, :FACTOR, :BASE, :IVA, :CONSUMO, :DTO, :TOTAL, :ANULADO
  DO
    SUSPEND;
END^

-- Purchases per article.
--   KINDS, FECINI, FECFIN, SUCURSAL: the lines read (LINEAS_COMPRA, annulled left out);
--   DETALLE "S": a row per line; "N": a row per article and document kind with its sums;
--   ARTINI, ARTFIN: article range on the code (ORDEN "C") or the description ("D");
--   AGRUPA "G": R1-R2 families, R3-R4 groups; "M": R1-R2 manufacturers, R3-R4 brands;
--   CEROS "S": the articles of the ranges without lines come as well, at 0.
-- Ranges at their open defaults filter nothing (EN_RANGO). CANTIDAD is in base units and
-- UNIDAD the base unit, so a kind's quantities add up. NOMTIPO is the kind's long name;
-- CODIVA and NOMIVA the article's VAT rate.
CREATE OR ALTER PROCEDURE REP_COMPRAS_ARTICULO (
  KINDS    INTEGER,
  DETALLE  CHAR(1),
  ARTINI   VARCHAR(60),
  ARTFIN   VARCHAR(60),
  FECINI   DATE,
  FECFIN   DATE,
  R1       VARCHAR(20),
  R2       VARCHAR(20),
  R3       VARCHAR(20),
  R4       VARCHAR(20),
  ORDEN    CHAR(1),
  AGRUPA   CHAR(1),
  SUCURSAL INTEGER,
  CEROS    CHAR(1))
RETURNS (
  ARTICULO    VARCHAR(15),
  DESCRIPCION VARCHAR(60),
  CODFAMI     VARCHAR(2),
  NOMFAMI     VARCHAR(60),
  CODGRUPO    VARCHAR(3),
  NOMGRUPO    VARCHAR(60),
  CODSUBG     VARCHAR(3),
  NOMSUBG     VARCHAR(60),
  CODMARC     VARCHAR(3),
  NOMMARC     VARCHAR(30),
  CODSUBM     VARCHAR(4),
  NOMSUBM     VARCHAR(60),
  UNIDAD      VARCHAR(8),
  CANTIDAD    NUMERIC(18,8),
  BASE        NUMERIC(15,2),
  IVA         NUMERIC(15,2),
  CONSUMO     NUMERIC(15,2),
  DTO         NUMERIC(15,2),
  PREFIJO     VARCHAR(4),
  NUMERO      VARCHAR(6),
  FECHA       DATE,
  TIPO        INTEGER,
  NOMTIPO     VARCHAR(50),
  CODIVA      INTEGER,
  NOMIVA      VARCHAR(60))
AS
BEGIN
  FOR SELECT A.ARTI_COD, A.ARTI_DES, A.FAIN_COD, F.FAIN_NOM, A.GRIN_COD, G.GRIN_NOM,
             A.SGIN_COD, S.SGIN_NOM, A.MARC_COD, M.MARC_NOM, A.ARTI_SUBM, SM.SUBM_NOM,
             A.ARTI_UNIDAD, X.CANTIDAD, X.BASE, X.IVA, X.CONSUMO, X.DTO, X.PREFIJO, X.NUMERO,
             X.FECHA, X.TIPO, TD.TIDO_NOMLARGO, A.TAIV_COD, T.TAIV_NOMBRE
        FROM (SELECT L.ARTICULO, L.TIPO, L.PREFIJO, L.NUMERO, L.FECHA,
                     SUM(L.CANTIDAD) AS CANTIDAD, SUM(L.BASE) AS BASE, SUM(L.IVA) AS IVA,
                     SUM(L.CONSUMO) AS CONSUMO, SUM(L.DTO) AS DTO
                FROM (SELECT C.ARTICULO, C.TIPO,
                             IIF(:DETALLE = 'S', C.PREFIJO, NULL) AS PREFIJO,
                             IIF(:DETALLE = 'S', C.NUMERO, NULL) AS NUMERO,
                             IIF(:DETALLE = 'S', C.FECHA, NULL) AS FECHA,
                             IIF(:DETALLE = 'S', ROW_NUMBER() OVER (), 0) AS FILA,
                             CAST(C.CANTIDAD AS NUMERIC(18,4)) * CAST(C.FACTOR AS NUMERIC(18,4)) AS CANTIDAD,
                             C.BASE, C.IVA, C.CONSUMO, C.DTO
                        FROM LINEAS_COMPRA(:KINDS, :FECINI, :FECFIN, :SUCURSAL, 'N') C) L
               GROUP BY L.ARTICULO, L.TIPO, L.PREFIJO, L.NUMERO, L.FECHA, L.FILA) X
        JOIN ARTICULO A ON A.ARTI_COD = X.ARTICULO
        LEFT JOIN FAMILIA_INVENTARIO F ON F.FAIN_COD = A.FAIN_COD
        LEFT JOIN GRUPO_INVENTARIO G ON G.FAIN_COD = A.FAIN_COD AND G.GRIN_COD = A.GRIN_COD
        LEFT JOIN SUBGRUPO_INVENTARIO S
               ON S.FAIN_COD = A.FAIN_COD AND S.GRIN_COD = A.GRIN_COD AND S.SGIN_COD = A.SGIN_COD
        LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD
        LEFT JOIN SUBMARCA SM ON SM.MARC_COD = A.MARC_COD AND SM.SUBM_COD = A.ARTI_SUBM
        LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD
        LEFT JOIN TIPO_DOCUMENTO TD ON TD.TIDO_COD = X.TIPO
       WHERE EN_RANGO(IIF(:ORDEN = 'D', A.ARTI_DES, A.ARTI_COD), :ARTINI, :ARTFIN) = 1
         AND (:AGRUPA IS DISTINCT FROM 'G'
              OR (EN_RANGO(A.FAIN_COD, :R1, :R2) = 1 AND EN_RANGO(A.GRIN_COD, :R3, :R4) = 1))
         AND (:AGRUPA IS DISTINCT FROM 'M'
              OR (EN_RANGO(A.MARC_COD, :R1, :R2) = 1 AND EN_RANGO(A.ARTI_SUBM, :R3, :R4) = 1))
      INTO :ARTICULO, :DESCRIPCION, :CODFAMI, :NOMFAMI, :CODGRUPO, :NOMGRUPO, :CODSUBG, :NOMSUBG,
           :CODMARC, :NOMMARC, :CODSUBM, :NOMSUBM, :UNIDAD, :CANTIDAD, :BASE, :IVA, :CONSUMO,
           :DTO, :PREFIJO, :NUMERO, :FECHA, :TIPO, :NOMTIPO, :CODIVA, :NOMIVA
  DO
    SUSPEND;

  IF (CEROS = 'S') THEN
    FOR SELECT A.ARTI_COD, A.ARTI_DES, A.FAIN_COD, F.FAIN_NOM, A.GRIN_COD, G.GRIN_NOM,
               A.SGIN_COD, S.SGIN_NOM, A.MARC_COD, M.MARC_NOM, A.ARTI_SUBM, SM.SUBM_NOM,
               A.ARTI_UNIDAD, A.TAIV_COD, T.TAIV_NOMBRE
          FROM ARTICULO A
          LEFT JOIN FAMILIA_INVENTARIO F ON F.FAIN_COD = A.FAIN_COD
          LEFT JOIN GRUPO_INVENTARIO G ON G.FAIN_COD = A.FAIN_COD AND G.GRIN_COD = A.GRIN_COD
          LEFT JOIN SUBGRUPO_INVENTARIO S
                 ON S.FAIN_COD = A.FAIN_COD AND S.GRIN_COD = A.GRIN_COD AND S.SGIN_COD = A.SGIN_COD
          LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD
          LEFT JOIN SUBMARCA SM ON SM.MARC_COD = A.MARC_COD AND SM.SUBM_COD = A.ARTI_SUBM
          LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD
          -- the articles with lines, read once
          LEFT JOIN (SELECT DISTINCT C.ARTICULO
                       FROM LINEAS_COMPRA(:KINDS, :FECINI, :FECFIN, :SUCURSAL, 'N') C) U
                 ON U.ARTICULO = A.ARTI_COD
         WHERE U.ARTICULO IS NULL
           AND EN_RANGO(IIF(:ORDEN = 'D', A.ARTI_DES, A.ARTI_COD), :ARTINI, :ARTFIN) = 1
           AND (:AGRUPA IS DISTINCT FROM 'G'
                OR (EN_RANGO(A.FAIN_COD, :R1, :R2) = 1 AND EN_RANGO(A.GRIN_COD, :R3, :R4) = 1))
           AND (:AGRUPA IS DISTINCT FROM 'M'
                OR (EN_RANGO(A.MARC_COD, :R1, :R2) = 1 AND EN_RANGO(A.ARTI_SUBM, :R3, :R4) = 1))
        INTO :ARTICULO, :DESCRIPCION, :CODFAMI, :NOMFAMI, :CODGRUPO, :NOMGRUPO, :CODSUBG, :NOMSUBG,
             :CODMARC, :NOMMARC, :CODSUBM, :NOMSUBM, :UNIDAD, :CODIVA, :NOMIVA
    DO
    BEGIN
      CANTIDAD = 0; BASE = 0; IVA = 0; CONSUMO = 0; DTO = 0;
      PREFIJO = NULL; NUMERO = NULL; FECHA = NULL; TIPO = NULL; NOMTIPO = NULL;
      SUSPEND;
    END
END^

SET TERM ; ^
