-- Company database, purchasing: the selectable procedures behind the source-document
-- pickers and the crossings viewer.

SET TERM ^ ;

-- DOCCOMPRA_X_PROVEEDOR (NIT, TIPOORI, TIPODES, FECHA): the supplier's documents of type
-- TIPOORI that a document of type TIPODES dated FECHA can still take lines from: dated
-- on or before FECHA, saved, not annulled, approved where the type has approval
-- (deliveries, orders), orders not discharged, with at least one line still pending for
-- TIPODES (for a return: a line not wholly returned). Amounts are the document's own:
-- SUBTOTAL = TOTAL - IVA, CONSUMO the sum of its lines' consumption tax. VALIDEZ is the
-- order's or quotation's validity in days (0 for the other types); NROPROV the
-- supplier's own number of an invoice or delivery.
CREATE OR ALTER PROCEDURE DOCCOMPRA_X_PROVEEDOR (
  NIT      VARCHAR(20),
  TIPOORI  INTEGER,
  TIPODES  INTEGER,
  FECHA    DATE)
RETURNS (
  PREFIJO   VARCHAR(4),
  NUMERO    VARCHAR(6),
  VALIDEZ   INTEGER,
  ID        INTEGER,
  FECDOC    DATE,
  SUBTOTAL  NUMERIC(15,2),
  IVA       NUMERIC(15,2),
  CONSUMO   NUMERIC(15,2),
  TOTAL     NUMERIC(15,2),
  NROPROV   VARCHAR(10))
AS
BEGIN
  IF (TIPOORI = 21) THEN
    FOR SELECT H.PREF_PRE, H.FACO_NUMERO, 0, H.FACO_ID, H.FACO_FECHA, COALESCE(H.FACO_IVAMONTO, 0),
               COALESCE(H.FACO_TOTAL, 0), H.FACO_NUMPROV,
               (SELECT COALESCE(SUM(L.FCDE_CONSUMO), 0) FROM FACTURAS_COMPRAS_DETALLE L WHERE L.FACO_ID = H.FACO_ID)
          FROM FACTURAS_COMPRA H
         WHERE H.TERC_NIT = :NIT AND H.FACO_FECHA <= :FECHA AND H.FACO_ID > 0
           AND COALESCE(H.FACO_ANULADO, 'N') <> 'S'
           AND EXISTS (SELECT 1 FROM PENDIENTES_DOCUMENTO(21, :TIPODES, H.FACO_ID))
          INTO :PREFIJO, :NUMERO, :VALIDEZ, :ID, :FECDOC, :IVA, :TOTAL, :NROPROV, :CONSUMO
    DO
    BEGIN
      SUBTOTAL = TOTAL - IVA;
      SUSPEND;
    END
  ELSE IF (TIPOORI = 22) THEN
    FOR SELECT H.PREF_PRE, H.REPR_NUMERO, 0, H.REPR_ID, H.REPR_FECHA, COALESCE(H.REPR_IVAMONTO, 0),
               COALESCE(H.REPR_TOTAL, 0), H.REPR_NUMPROV,
               (SELECT COALESCE(SUM(L.RPVD_CONSUMO), 0) FROM REMISION_PROVEEDOR_DET L WHERE L.REPR_ID = H.REPR_ID)
          FROM REMISION_PROVEEDOR H
         WHERE H.TERC_NIT = :NIT AND H.REPR_FECHA <= :FECHA AND H.REPR_ID > 0
           AND COALESCE(H.REPR_ANULADO, 'N') <> 'S' AND H.REPR_APROBADO = 'S'
           AND EXISTS (SELECT 1 FROM PENDIENTES_DOCUMENTO(22, :TIPODES, H.REPR_ID))
          INTO :PREFIJO, :NUMERO, :VALIDEZ, :ID, :FECDOC, :IVA, :TOTAL, :NROPROV, :CONSUMO
    DO
    BEGIN
      SUBTOTAL = TOTAL - IVA;
      SUSPEND;
    END
  ELSE IF (TIPOORI = 23) THEN
    FOR SELECT H.PREF_PRE, H.ORDC_NUMERO, H.ORDC_VALIDEZ, H.ORDC_ID, H.ORDC_FECHA, COALESCE(H.ORDC_IVAMONTO, 0),
               COALESCE(H.ORDC_TOTAL, 0), NULL,
               (SELECT COALESCE(SUM(L.OCDE_CONSUMO), 0) FROM ORDENES_COMPRA_DETALLE L WHERE L.ORDC_ID = H.ORDC_ID)
          FROM ORDENES_COMPRA H
         WHERE H.TERC_NIT = :NIT AND H.ORDC_FECHA <= :FECHA AND H.ORDC_ID > 0
           AND COALESCE(H.ORDC_ANULADO, 'N') <> 'S' AND H.ORDC_APROBADO = 'S' AND H.ORDC_VALIDEZ <> -1
           AND EXISTS (SELECT 1 FROM PENDIENTES_DOCUMENTO(23, :TIPODES, H.ORDC_ID))
          INTO :PREFIJO, :NUMERO, :VALIDEZ, :ID, :FECDOC, :IVA, :TOTAL, :NROPROV, :CONSUMO
    DO
    BEGIN
      SUBTOTAL = TOTAL - IVA;
      SUSPEND;
    END
  ELSE IF (TIPOORI = 25) THEN
    FOR SELECT H.PREF_PRE, H.COPR_NUMERO, COALESCE(H.COPR_VALIDEZ, 0), H.COPR_ID, H.COPR_FECHA,
               COALESCE(H.COPR_IVAMONTO, 0), COALESCE(H.COPR_TOTAL, 0), NULL,
               (SELECT COALESCE(SUM(L.CPRD_CONSUMO), 0) FROM COTIZACIONES_PROVEEDOR_DET L WHERE L.COPR_ID = H.COPR_ID)
          FROM COTIZACION_PROVEEDOR H
         WHERE H.TERC_NIT = :NIT AND H.COPR_FECHA <= :FECHA AND H.COPR_ID > 0
           AND COALESCE(H.COPR_ANULADO, 'N') <> 'S'
           AND EXISTS (SELECT 1 FROM PENDIENTES_DOCUMENTO(25, :TIPODES, H.COPR_ID))
          INTO :PREFIJO, :NUMERO, :VALIDEZ, :ID, :FECDOC, :IVA, :TOTAL, :NROPROV, :CONSUMO
    DO
    BEGIN
      SUBTOTAL = TOTAL - IVA;
      SUSPEND;
    END
END^

-- FALTANTE_DOCUMENTO (TIPOORI, TIPODES, ID): the lines of document ID (type TIPOORI)
-- still pending for documents of type TIPODES, in item order: article, description (the
-- line's, else the article's), warehouse, pending quantity and unit, unit cost, discount
-- % and TOTAL = pending x cost x (1 - discount / 100), on two decimals. No row for a
-- missing document.
CREATE OR ALTER PROCEDURE FALTANTE_DOCUMENTO (TIPOORI INTEGER, TIPODES INTEGER, ID INTEGER)
RETURNS (
  ARTI    VARCHAR(15),
  DES     VARCHAR(60),
  BOD     VARCHAR(2),
  CANT    NUMERIC(15,4),
  UNIDAD  VARCHAR(8),
  PRUNIT  NUMERIC(15,2),
  DTO     NUMERIC(15,2),
  TOTAL   NUMERIC(15,2))
AS
BEGIN
  FOR SELECT P.ARTI_COD, COALESCE(NULLIF(P.DESCITE, ''), A.ARTI_DES), P.BODEGA, P.CANT, P.UNIDAD,
             COALESCE(P.PRUNIT, 0), COALESCE(P.DTOITE, 0)
        FROM PENDIENTES_DOCUMENTO (:TIPOORI, :TIPODES, :ID) P
        LEFT JOIN ARTICULO A ON A.ARTI_COD = P.ARTI_COD
        INTO :ARTI, :DES, :BOD, :CANT, :UNIDAD, :PRUNIT, :DTO
  DO
  BEGIN
    TOTAL = CAST(CAST(CANT * PRUNIT AS NUMERIC(18,4)) * (100 - DTO) / 100 AS NUMERIC(15,2));
    SUSPEND;
  END
END^

-- CRUCES_DOCUMENTOS (TIPODOC, IDDOC): the documents crossed with purchase document IDDOC
-- of type TIPODOC, one row per document:
-- * "Origen": the documents it was made from (the sources of its run; for a return, the
--   invoice and the delivery it goes back against);
-- * "Uso": the documents that took a quantity from it (a crossed quantity not 0), and the
--   live returns made against an invoice or a delivery.
-- Each row gives the document's type short name and code, prefix, number, date and id.
-- No row for a document that does not exist.
-- A purchase order also lists, as "Origen", the live customer orders its lines serve
-- (CRUCES_PEDIDOS; the customer order tables come later and give it its body).
CREATE OR ALTER PROCEDURE CRUCES_PEDIDOS (IDDOC INTEGER)
RETURNS (
  ID       INTEGER,
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(8),
  FECHA    DATE)
AS
BEGIN
  -- No rows until the customer order tables exist.
  IF (FALSE) THEN SUSPEND;
END^

CREATE OR ALTER PROCEDURE CRUCES_DOCUMENTOS (TIPODOC INTEGER, IDDOC INTEGER)
RETURNS (
  USOORI   VARCHAR(6),
  NOMTIPO  VARCHAR(8),
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(8),
  FECHA    DATE,
  TIPODES  INTEGER,
  ID       INTEGER)
AS
  DECLARE VARIABLE RUN INTEGER;
BEGIN
  RUN = NULL;
  SELECT FIRST 1 CONSOLIDA FROM DOCUMENTO_COMPRA (:TIPODOC, :IDDOC) INTO :RUN;
  IF (RUN IS NULL) THEN
    EXIT;
  FOR SELECT R.USOORI, R.TIPODES, R.ID
        FROM (SELECT CAST('Origen' AS VARCHAR(6)) USOORI, CEFA_TIPOORI TIPODES, CEFA_IDORI ID
                FROM CONSOLIDE_FALTANTES
               WHERE CEFA_ID = :RUN AND CEFA_TIPODES = :TIPODOC AND :RUN <> 0
              UNION
              SELECT CAST('Uso' AS VARCHAR(6)), COFA_TIPODES, COFA_IDDES
                FROM CONSOLIDADO_FALTANTES
               WHERE COFA_TIPOORI = :TIPODOC AND COFA_IDORI = :IDDOC AND COFA_CANTCR <> 0
              UNION
              SELECT CAST('Uso' AS VARCHAR(6)), 24, DVCO_ID
                FROM DEVOLUCIONES_COMPRAS
               WHERE :TIPODOC = 21 AND DVCO_FACTID = :IDDOC AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
              UNION
              SELECT CAST('Uso' AS VARCHAR(6)), 24, DVCO_ID
                FROM DEVOLUCIONES_COMPRAS
               WHERE :TIPODOC = 22 AND DVCO_REMID = :IDDOC AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
              UNION
              SELECT CAST('Origen' AS VARCHAR(6)), 21, DVCO_FACTID
                FROM DEVOLUCIONES_COMPRAS
               WHERE :TIPODOC = 24 AND DVCO_ID = :IDDOC AND DVCO_FACTID > 0
              UNION
              SELECT CAST('Origen' AS VARCHAR(6)), 22, DVCO_REMID
                FROM DEVOLUCIONES_COMPRAS
               WHERE :TIPODOC = 24 AND DVCO_ID = :IDDOC AND DVCO_REMID > 0) R
        INTO :USOORI, :TIPODES, :ID
  DO
  BEGIN
    NOMTIPO = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPODES INTO :NOMTIPO;
    FOR SELECT PREFIJO, NUMERO, FECHA FROM DOCUMENTO_COMPRA (:TIPODES, :ID)
         INTO :PREFIJO, :NUMERO, :FECHA
    DO SUSPEND;
  END
  IF (TIPODOC = 23) THEN
  BEGIN
    USOORI = 'Origen';
    TIPODES = 34;
    NOMTIPO = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = 34 INTO :NOMTIPO;
    FOR SELECT ID, PREFIJO, NUMERO, FECHA FROM CRUCES_PEDIDOS (:IDDOC)
         INTO :ID, :PREFIJO, :NUMERO, :FECHA
    DO SUSPEND;
  END
END^

SET TERM ; ^
