-- Company database, payables: the ledger of a supplier, one rule for every procedure.
--
-- A document's signed net, as the supplier's account sees it (what is owed to him):
--   invoice (21)      + (total - withholding tax - VAT, ICA and CREE withholdings)
--   debit note (51)   + net          net = amount + VAT - withholding tax - VAT and ICA
--   return (24)       - (total - the four withholdings)     withholdings, and - CREE when
--   credit note (52)  - net          the note is dated before CARTERA / SALDOS "FECHA
--   advance (55)      - (base + VAT - withholding tax - VAT and ICA withholdings)
--                                    AUTORETENEDOR DE RETENCION CREE" ("yyyy/mm/dd")
-- Settlements: the live lines of live payment vouchers (EGDE_ABONO) and the live lines of
-- live applications (APPD_APLICADO, negative on returns, credit notes and advances) to the
-- document's supplier: a voucher or application settles only documents of the supplier
-- it names.
-- Balance = net - settlements. Annulled documents and documents being prepared (id 0)
-- count nothing. In a foreign currency (code not 0) only documents with an exchange rate
-- count, and the net and each settlement line are divided by the document's rate to cents.
--
-- The rule lives in two views, DOCUMENTOS_CXPAGAR (the live documents with their signed
-- net) and ABONOS_CXPAGAR (the live settlement lines with their voucher or application);
-- every procedure below reads them. A supplier's procedures read his documents by tax id
-- and his settlement lines by the supplier of their voucher or application, and match
-- them in one grouped statement.

CREATE INDEX IX_EGRESOS_TERC ON EGRESOS (TERC_NIT, EGRE_FECHA);
CREATE INDEX IX_APLICACION_PROVEDOR_TERC ON APLICACION_PROVEDOR (TERC_NIT, APPR_FECHA);
CREATE INDEX IX_FACTURAS_COMPRA_TERC ON FACTURAS_COMPRA (TERC_NIT, FACO_FECHA);
CREATE INDEX IX_DEVOLUCIONES_COMPRAS_TERC ON DEVOLUCIONES_COMPRAS (TERC_NIT, DVCO_FECHA);

SET TERM ^ ;

-- The date from which supplier notes no longer deduct their CREE withholding (NULL: the
-- setting is missing or not a date, and they deduct it). Deterministic and without
-- arguments: a statement reads the setting once, however many notes it looks at.
CREATE OR ALTER FUNCTION FECHA_AUTORRETENCION_CREE
RETURNS DATE DETERMINISTIC
AS
  DECLARE VARIABLE V VARCHAR(255);
  DECLARE VARIABLE FECHA DATE;
BEGIN
  FECHA = NULL;
  SELECT FIRST 1 CONF_VALOR FROM CONFIGURACION
   WHERE CONF_MODULO = 'CARTERA' AND CONF_CATEGORIA = 'SALDOS'
     AND CONF_PROPIEDAD = 'FECHA AUTORETENEDOR DE RETENCION CREE'
    INTO :V;
  IF (TRIM(COALESCE(V, '')) <> '') THEN
  BEGIN
    FECHA = CAST(REPLACE(TRIM(V), '/', '-') AS DATE);
    WHEN ANY DO FECHA = NULL;
  END
  RETURN FECHA;
END^

-- DOCUMENTOS_CXPAGAR: the live payables documents (types 21, 24, 51, 52, 55) with their
-- supplier, signed net, withholdings (unsigned; RCREE 0 when the note keeps it) and
-- discount with its date.
CREATE OR ALTER VIEW DOCUMENTOS_CXPAGAR (TIPO, ID, NIT, PREFIJO, NUMERO, NUMPROV, FECHA, VENCE, CONCEPTO, TRM,
  NETO, RTFTE, RTIVA, RTICA, RCREE, DTOF, DTOFECHA)
AS
SELECT TIPO, ID, NIT, PREFIJO, NUMERO, NUMPROV, FECHA, VENCE, CONCEPTO, TRM,
       CAST(IIF(TIPO IN (24, 52, 55), -1, 1) * (BRUTO - RTFTE - RTIVA - RTICA - CREE) AS NUMERIC(15,2)),
       RTFTE, RTIVA, RTICA, CREE, DTOF, DTOFECHA
  FROM (
    SELECT TIPO, ID, NIT, PREFIJO, NUMERO, NUMPROV, FECHA, VENCE, CONCEPTO, TRM, BRUTO, RTFTE, RTIVA, RTICA,
           IIF(TIPO IN (51, 52) AND RCREE <> 0 AND FECHA >= FECHA_AUTORRETENCION_CREE(),
               CAST(0 AS NUMERIC(15,2)), RCREE) CREE,
           DTOF, DTOFECHA
      FROM (
        SELECT 21 TIPO, FACO_ID ID, TERC_NIT NIT, PREF_PRE PREFIJO, FACO_NUMERO NUMERO, FACO_NUMPROV NUMPROV,
               FACO_FECHA FECHA, FACO_VENCE VENCE, FACO_CONC CONCEPTO, FACO_TRM TRM, COALESCE(FACO_TOTAL, 0) BRUTO,
               COALESCE(FACO_RTFTEMONTO, 0) RTFTE, COALESCE(FACO_RTIVAMONTO, 0) RTIVA,
               COALESCE(FACO_RTICAMONTO, 0) RTICA, COALESCE(FACO_RTCREEM, 0) RCREE, COALESCE(FACO_DTOFMONTO, 0) DTOF,
               FACO_DTOFFECHA DTOFECHA
          FROM FACTURAS_COMPRA WHERE FACO_ID <> 0 AND COALESCE(FACO_ANULADO, 'N') <> 'S'
        UNION ALL
        SELECT 24, DVCO_ID, TERC_NIT, PREF_PRE, DVCO_NUMERO, NULL, DVCO_FECHA, DVCO_FECHA, DVCO_CONC, DVCO_TRM,
               COALESCE(DVCO_TOTAL, 0), COALESCE(DVCO_RTFTEMONTO, 0), COALESCE(DVCO_RTIVAMONTO, 0),
               COALESCE(DVCO_RTICAMONTO, 0), COALESCE(DVCO_RTCREEM, 0), 0, NULL
          FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID <> 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
        UNION ALL
        SELECT 51, NDPR_ID, TERC_NIT, PREF_PRE, NDPR_NUMERO, NDPR_NUMPROV, NDPR_FECHA,
               COALESCE(NDPR_VENCE, NDPR_FECHA), NDPR_CONC, NDPR_TRM, COALESCE(NDPR_MONTO, 0) + COALESCE(NDPR_IVAMONTO, 0),
               COALESCE(NDPR_RTFTEMONTO, 0), COALESCE(NDPR_RTIVAMONTO, 0), COALESCE(NDPR_RTICAMONTO, 0),
               COALESCE(NDPR_RTCREEM, 0), COALESCE(NDPR_DTOFMONTO, 0), NDPR_DTOFECHA
          FROM NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID <> 0 AND COALESCE(NDPR_ANULADO, 'N') <> 'S'
        UNION ALL
        SELECT 52, NCPR_ID, TERC_NIT, PREF_PRE, NCPR_NUMERO, NCPR_NUMPROV, NCPR_FECHA, NCPR_FECHA, NCPR_CONC, NCPR_TRM,
               COALESCE(NCPR_MONTO, 0) + COALESCE(NCPR_IVAMONTO, 0), COALESCE(NCPR_RTFTEMONTO, 0),
               COALESCE(NCPR_RTIVAMONTO, 0), COALESCE(NCPR_RTICAMONTO, 0), COALESCE(NCPR_RTCREEM, 0), 0, NULL
          FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID <> 0 AND COALESCE(NCPR_ANULADO, 'N') <> 'S'
        UNION ALL
        SELECT 55, ANPR_ID, TERC_NIT, PREF_PRE, ANPR_NUMERO, NULL, ANPR_FECHA, ANPR_FECHA, ANPR_CONC, ANPR_TRM,
               COALESCE(ANPR_BASE, 0) + COALESCE(ANPR_IVAMONTO, 0), COALESCE(ANPR_RTFTEMONTO, 0),
               COALESCE(ANPR_RTIVAMONTO, 0), COALESCE(ANPR_RTICAMONTO, 0), 0, COALESCE(ANPR_DTOFMONTO, 0),
               ANPR_DTOFECHA
          FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID <> 0 AND COALESCE(ANPR_ANULADO, 'N') <> 'S') X) Y^

-- ABONOS_CXPAGAR: the live lines of live payment vouchers (CLASE 1) and applications
-- (CLASE 2), with the voucher or application (IDAB, type, prefix, number, date, concept,
-- supplier) and the document each line settles (TIPODOC, IDDOC).
CREATE OR ALTER VIEW ABONOS_CXPAGAR (CLASE, IDAB, TIDO_COD, PREFIJO, NUMERO, FECHA, CONCEPTO, NIT, TIPODOC, IDDOC,
  ABONO, RTFTE, RTIVA, RTICA, RCREE, DTOF)
AS
SELECT 1, E.EGRE_ID, E.TIDO_COD, E.PREF_PRE, E.EGRE_NUMERO, E.EGRE_FECHA, E.EGRE_CONC, E.TERC_NIT, L.EGDE_TIPODOC,
       L.EGDE_IDDOC, L.EGDE_ABONO, L.EGDE_RTFTE, L.EGDE_RTIVA, L.EGDE_RTICA, L.EGDE_RCREE, L.EGDE_DTOF
  FROM EGRESOS E JOIN EGRESOS_DETALLE L ON L.EGRE_ID = E.EGRE_ID
 WHERE E.EGRE_ID <> 0 AND COALESCE(E.EGRE_ANULADO, 'N') <> 'S' AND COALESCE(L.EGDE_ANULADO, 'N') <> 'S'
UNION ALL
SELECT 2, P.APPR_ID, P.TIDO_COD, P.PREF_PRE, P.APPR_NUMERO, P.APPR_FECHA, P.APPR_CONC, P.TERC_NIT, L.APPD_TIPODOC,
       L.APPD_IDDOC, L.APPD_APLICADO, L.APPD_RTFTE, L.APPD_RTIVA, L.APPD_RTICA, L.APPD_RCREE, 0
  FROM APLICACION_PROVEDOR P JOIN APLICACION_PROVEEDOR_DETALLE L ON L.APPR_ID = P.APPR_ID
 WHERE P.APPR_ID <> 0 AND COALESCE(P.APPR_ANULADO, 'N') <> 'S' AND COALESCE(L.APPD_ANULADO, 'N') <> 'S'^

-- DOCUMENTO_CXPAGAR (TIPO, ID): a live payables document of type 21, 24, 51, 52 or 55 with
-- its signed net, its withholdings (unsigned) and its discount; no row for any other.
CREATE OR ALTER PROCEDURE DOCUMENTO_CXPAGAR (TIPO INTEGER, ID INTEGER)
RETURNS (
  NIT        VARCHAR(20),
  PREFIJO    VARCHAR(4),
  NUMERO     VARCHAR(6),
  NUMPROV    VARCHAR(12),
  FECHA      DATE,
  VENCE      DATE,
  CONCEPTO   VARCHAR(60),
  TRM        NUMERIC(15,2),
  NETO       NUMERIC(15,2),
  RTFTE      NUMERIC(15,2),
  RTIVA      NUMERIC(15,2),
  RTICA      NUMERIC(15,2),
  RCREE      NUMERIC(15,2),
  DTOF       NUMERIC(15,2),
  DTOFECHA   DATE)
AS
BEGIN
  FOR SELECT NIT, PREFIJO, NUMERO, NUMPROV, FECHA, VENCE, CONCEPTO, TRM, NETO, RTFTE, RTIVA, RTICA, RCREE, DTOF,
             DTOFECHA
        FROM DOCUMENTOS_CXPAGAR WHERE TIPO = :TIPO AND ID = :ID
        INTO :NIT, :PREFIJO, :NUMERO, :NUMPROV, :FECHA, :VENCE, :CONCEPTO, :TRM, :NETO, :RTFTE, :RTIVA, :RTICA,
             :RCREE, :DTOF, :DTOFECHA
  DO SUSPEND;
END^

-- CXPAGAR_DOC (TIPO, ID, FECHA, BANDERA, MONEDA): a live document's balance (signed) and
-- what is left of its withholdings and discount. BANDERA 0 counts every settlement, 1
-- those dated up to FECHA. The discount stands while FECHA is not after its date (no
-- date: it stands). MONEDA not 0: only a document with an exchange rate, in its currency.
-- The same arithmetic as CXPAGAR_PROVEEDOR's, for one document.
CREATE OR ALTER PROCEDURE CXPAGAR_DOC (
  TIPO     INTEGER,
  ID       INTEGER,
  FECHA    DATE,
  BANDERA  INTEGER,
  MONEDA   INTEGER)
RETURNS (
  NIT        VARCHAR(20),
  PREFIJO    VARCHAR(4),
  NUMERO     VARCHAR(6),
  NUMPROV    VARCHAR(12),
  FECDOC     DATE,
  VENCE      DATE,
  CONCEPTO   VARCHAR(60),
  NETO       NUMERIC(15,2),
  SALDO      NUMERIC(15,2),
  RTFTE      NUMERIC(15,2),
  RTIVA      NUMERIC(15,2),
  RTICA      NUMERIC(15,2),
  RCREE      NUMERIC(15,2),
  DTOF       NUMERIC(15,2))
AS
  DECLARE VARIABLE T NUMERIC(15,2);
  DECLARE VARIABLE DTOFECHA DATE;
  DECLARE VARIABLE HASTA DATE;
BEGIN
  IF (ID IS NULL OR ID = 0) THEN
    EXIT;
  SELECT NIT, PREFIJO, NUMERO, NUMPROV, FECHA, VENCE, CONCEPTO, TRM, NETO, RTFTE, RTIVA, RTICA, RCREE, DTOF,
         DTOFECHA
    FROM DOCUMENTOS_CXPAGAR WHERE TIPO = :TIPO AND ID = :ID
    INTO :NIT, :PREFIJO, :NUMERO, :NUMPROV, :FECDOC, :VENCE, :CONCEPTO, :T, :NETO, :RTFTE, :RTIVA, :RTICA,
         :RCREE, :DTOF, :DTOFECHA;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  IF (COALESCE(MONEDA, 0) <> 0 AND COALESCE(T, 0) = 0) THEN
    EXIT;
  IF (COALESCE(MONEDA, 0) = 0) THEN
    T = 1;
  IF (DTOFECHA IS NOT NULL AND FECHA > DTOFECHA) THEN
    DTOF = 0;
  -- BANDERA 0: no date limit.
  HASTA = IIF(BANDERA = 1, FECHA, DATE '9999-12-31');

  SELECT CAST(:NETO / :T AS NUMERIC(15,2)) - COALESCE(SUM(CAST(ABONO / :T AS NUMERIC(15,2))), 0),
         CAST(:RTFTE / :T AS NUMERIC(15,2)) - COALESCE(SUM(IIF(CLASE = 1, CAST(RTFTE / :T AS NUMERIC(15,2)), 0)), 0)
           - ABS(COALESCE(SUM(IIF(CLASE = 2, CAST(RTFTE / :T AS NUMERIC(15,2)), 0)), 0)),
         CAST(:RTIVA / :T AS NUMERIC(15,2)) - COALESCE(SUM(IIF(CLASE = 1, CAST(RTIVA / :T AS NUMERIC(15,2)), 0)), 0)
           - ABS(COALESCE(SUM(IIF(CLASE = 2, CAST(RTIVA / :T AS NUMERIC(15,2)), 0)), 0)),
         CAST(:RTICA / :T AS NUMERIC(15,2)) - COALESCE(SUM(IIF(CLASE = 1, CAST(RTICA / :T AS NUMERIC(15,2)), 0)), 0)
           - ABS(COALESCE(SUM(IIF(CLASE = 2, CAST(RTICA / :T AS NUMERIC(15,2)), 0)), 0)),
         CAST(:RCREE / :T AS NUMERIC(15,2)) - COALESCE(SUM(IIF(CLASE = 1, CAST(RCREE / :T AS NUMERIC(15,2)), 0)), 0)
           - ABS(COALESCE(SUM(IIF(CLASE = 2, CAST(RCREE / :T AS NUMERIC(15,2)), 0)), 0)),
         CAST(:DTOF / :T AS NUMERIC(15,2)) - COALESCE(SUM(CAST(DTOF / :T AS NUMERIC(15,2))), 0)
    FROM ABONOS_CXPAGAR
   WHERE TIPODOC = :TIPO AND IDDOC = :ID AND NIT = :NIT AND FECHA <= :HASTA
    INTO :SALDO, :RTFTE, :RTIVA, :RTICA, :RCREE, :DTOF;
  NETO = CAST(NETO / :T AS NUMERIC(15,2));
  SUSPEND;
END^

-- BUSCA_ID_DOC_CXPAGAR: a payables document (21, 24, 51, 52, 55) by type, prefix and
-- number, as a payment dated FECHA finds it. ERROR 0 found; 1 none (or annulled); 2 it is
-- another supplier's (ID and NUMPROV are still given); 3 FECHA is before the document; 4
-- its balance is 0. SALDO the signed balance, the withholdings less those settlements
-- applied, DTOF the discount while FECHA is on or before its date; BANDERA 0 counts every
-- settlement, 1 those dated up to FECHA. Amounts are 0 unless found.
CREATE OR ALTER PROCEDURE BUSCA_ID_DOC_CXPAGAR (
  TIPO     INTEGER,
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(6),
  NIT      VARCHAR(20),
  FECHA    DATE,
  BANDERA  INTEGER)
RETURNS (
  ID       INTEGER,
  SALDO    NUMERIC(15,2),
  RTFTE    NUMERIC(15,2),
  RTIVA    NUMERIC(15,2),
  RTICA    NUMERIC(15,2),
  RCREE    NUMERIC(15,2),
  DTOF     NUMERIC(15,2),
  ERROR    INTEGER,
  NUMPROV  VARCHAR(8))
AS
  DECLARE VARIABLE DUENO VARCHAR(20);
  DECLARE VARIABLE FECDOC DATE;
  DECLARE VARIABLE S NUMERIC(15,2);
  DECLARE VARIABLE F NUMERIC(15,2);
  DECLARE VARIABLE V NUMERIC(15,2);
  DECLARE VARIABLE I NUMERIC(15,2);
  DECLARE VARIABLE C NUMERIC(15,2);
  DECLARE VARIABLE D NUMERIC(15,2);
  DECLARE VARIABLE PROV VARCHAR(12);
BEGIN
  ID = NULL; SALDO = 0; RTFTE = 0; RTIVA = 0; RTICA = 0; RCREE = 0; DTOF = 0; ERROR = 1; NUMPROV = NULL;
  IF (TIPO = 21) THEN
    SELECT FACO_ID FROM FACTURAS_COMPRA
     WHERE PREF_PRE = :PREFIJO AND FACO_NUMERO = :NUMERO AND FACO_ID <> 0 AND COALESCE(FACO_ANULADO, 'N') <> 'S'
      INTO :ID;
  ELSE IF (TIPO = 24) THEN
    SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS
     WHERE PREF_PRE = :PREFIJO AND DVCO_NUMERO = :NUMERO AND DVCO_ID <> 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
      INTO :ID;
  ELSE IF (TIPO = 51) THEN
    SELECT FIRST 1 NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR
     WHERE PREF_PRE = :PREFIJO AND NDPR_NUMERO = :NUMERO AND NDPR_ID <> 0 AND COALESCE(NDPR_ANULADO, 'N') <> 'S'
      INTO :ID;
  ELSE IF (TIPO = 52) THEN
    SELECT FIRST 1 NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR
     WHERE PREF_PRE = :PREFIJO AND NCPR_NUMERO = :NUMERO AND NCPR_ID <> 0 AND COALESCE(NCPR_ANULADO, 'N') <> 'S'
      INTO :ID;
  ELSE IF (TIPO = 55) THEN
    SELECT FIRST 1 ANPR_ID FROM ANTICIPOS_PROVEEDOR
     WHERE PREF_PRE = :PREFIJO AND ANPR_NUMERO = :NUMERO AND ANPR_ID <> 0 AND COALESCE(ANPR_ANULADO, 'N') <> 'S'
      INTO :ID;
  IF (ID IS NULL) THEN
  BEGIN
    ID = 0;
    SUSPEND;
    EXIT;
  END
  SELECT NIT, FECDOC, SALDO, RTFTE, RTIVA, RTICA, RCREE, DTOF, NUMPROV
    FROM CXPAGAR_DOC(:TIPO, :ID, :FECHA, :BANDERA, 0)
    INTO :DUENO, :FECDOC, :S, :F, :V, :I, :C, :D, :PROV;
  NUMPROV = LEFT(PROV, 8);
  IF (DUENO IS DISTINCT FROM NIT) THEN
    ERROR = 2;
  ELSE IF (FECHA < FECDOC) THEN
    ERROR = 3;
  ELSE IF (S = 0) THEN
    ERROR = 4;
  ELSE
  BEGIN
    ERROR = 0;
    SALDO = S; RTFTE = F; RTIVA = V; RTICA = I; RCREE = C; DTOF = D;
  END
  SUSPEND;
END^

-- SALDO_DOC_CXPAGAR (TIPO, ID, FECHA, BANDERA): the signed balance of a document (0 when it
-- is not a live payables document).
CREATE OR ALTER PROCEDURE SALDO_DOC_CXPAGAR (TIPO INTEGER, ID INTEGER, FECHA DATE, BANDERA INTEGER)
RETURNS (SALDO NUMERIC(15,2))
AS
BEGIN
  SALDO = 0;
  SELECT SALDO FROM CXPAGAR_DOC(:TIPO, :ID, :FECHA, :BANDERA, 0) INTO :SALDO;
  SALDO = COALESCE(SALDO, 0);
  SUSPEND;
END^

-- ABONOS_DOCUMENTO_CXPAGAR (TIPO, ID): the live vouchers (TIPOAB 'E') and applications
-- (TIPOAB 'A') that settled something of a payables document, one row each with what they
-- applied (ABONO) and withheld (RETES) of it, by date.
CREATE OR ALTER PROCEDURE ABONOS_DOCUMENTO_CXPAGAR (
  TIPO  INTEGER,
  ID    INTEGER)
RETURNS (
  TIPOAB   CHAR(1),
  IDAB     INTEGER,
  TIPODOC  INTEGER,
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(6),
  FECHA    DATE,
  ABONO    NUMERIC(15,2),
  RETES    NUMERIC(15,2))
AS
BEGIN
  FOR SELECT T, I, TD, P, N, F, SUM(A), SUM(R) FROM (
        SELECT CAST('E' AS CHAR(1)) T, E.EGRE_ID I, E.TIDO_COD TD, E.PREF_PRE P, E.EGRE_NUMERO N,
               E.EGRE_FECHA F, COALESCE(L.EGDE_ABONO, 0) A,
               COALESCE(L.EGDE_RTFTE, 0) + COALESCE(L.EGDE_RTIVA, 0) + COALESCE(L.EGDE_RTICA, 0)
                 + COALESCE(L.EGDE_RCREE, 0) R
          FROM EGRESOS_DETALLE L JOIN EGRESOS E ON E.EGRE_ID = L.EGRE_ID
         WHERE L.EGDE_TIPODOC = :TIPO AND L.EGDE_IDDOC = :ID AND E.EGRE_ID <> 0
           AND COALESCE(E.EGRE_ANULADO, 'N') <> 'S' AND COALESCE(L.EGDE_ANULADO, 'N') <> 'S'
        UNION ALL
        SELECT 'A', P.APPR_ID, P.TIDO_COD, P.PREF_PRE, P.APPR_NUMERO, P.APPR_FECHA,
               COALESCE(L.APPD_APLICADO, 0),
               COALESCE(L.APPD_RTFTE, 0) + COALESCE(L.APPD_RTIVA, 0) + COALESCE(L.APPD_RTICA, 0)
                 + COALESCE(L.APPD_RCREE, 0)
          FROM APLICACION_PROVEEDOR_DETALLE L JOIN APLICACION_PROVEDOR P ON P.APPR_ID = L.APPR_ID
         WHERE L.APPD_TIPODOC = :TIPO AND L.APPD_IDDOC = :ID AND P.APPR_ID <> 0
           AND COALESCE(P.APPR_ANULADO, 'N') <> 'S' AND COALESCE(L.APPD_ANULADO, 'N') <> 'S') X
       GROUP BY F, T, I, TD, P, N
       ORDER BY F, T DESC, I
        INTO :TIPOAB, :IDAB, :TIPODOC, :PREFIJO, :NUMERO, :FECHA, :ABONO, :RETES
  DO SUSPEND;
END^

-- CXPAGAR_PROVEEDOR (NIT, FECHA, MONEDA): the supplier's documents dated up to FECHA whose
-- balance at the end of FECHA (settlements dated up to it) is not 0, by date. DIAS = FECHA
-- - the document's date; VENCE its due date, else its date. One grouped statement: each
-- document (K 0) with the settlement lines dated up to FECHA of the supplier's vouchers
-- and applications (K 1, 2); a group without its document (annulled, another supplier's,
-- later, or without a rate in a foreign currency) is left out. Amounts are divided to
-- cents line by line by the document's rate (T; 1 in pesos). The documents are read by
-- tax id ("+ 0" keeps a date index of all the suppliers' documents out of the plan).
CREATE OR ALTER PROCEDURE CXPAGAR_PROVEEDOR (NIT VARCHAR(20), FECHA DATE, MONEDA INTEGER)
RETURNS (
  TIPO        INTEGER,
  ID          INTEGER,
  TIPONOM     VARCHAR(8),
  PREFIJO     VARCHAR(4),
  NUMERO      VARCHAR(6),
  FECDOC      DATE,
  VENCE       DATE,
  DIAS        INTEGER,
  REFERENCIA  VARCHAR(12),
  CONCEPTO    VARCHAR(60),
  RTFTE       NUMERIC(15,2),
  RTIVA       NUMERIC(15,2),
  RTICA       NUMERIC(15,2),
  DTOF        NUMERIC(15,2),
  SALDO       NUMERIC(15,2),
  NOMBRE      VARCHAR(60))
AS
  DECLARE VARIABLE N21 VARCHAR(8);
  DECLARE VARIABLE N24 VARCHAR(8);
  DECLARE VARIABLE N51 VARCHAR(8);
  DECLARE VARIABLE N52 VARCHAR(8);
  DECLARE VARIABLE N55 VARCHAR(8);
BEGIN
  MONEDA = COALESCE(MONEDA, 0);
  SELECT FIRST 1 TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
  -- The five types' short names, read once.
  SELECT MAX(IIF(TIDO_COD = 21, TIDO_NOMCORTO, NULL)), MAX(IIF(TIDO_COD = 24, TIDO_NOMCORTO, NULL)),
         MAX(IIF(TIDO_COD = 51, TIDO_NOMCORTO, NULL)), MAX(IIF(TIDO_COD = 52, TIDO_NOMCORTO, NULL)),
         MAX(IIF(TIDO_COD = 55, TIDO_NOMCORTO, NULL))
    FROM TIPO_DOCUMENTO WHERE TIDO_COD IN (21, 24, 51, 52, 55)
    INTO :N21, :N24, :N51, :N52, :N55;
  FOR SELECT U.TIPO, U.ID, MAX(U.PREFIJO), MAX(U.NUMERO), MAX(U.FECHA), MAX(U.VENCE),
             MAX(U.NUMPROV), MAX(U.CONCEPTO),
             SUM(IIF(U.K = 2, 0, IIF(U.K = 0, 1, -1) * CAST(U.RTFTE / U.T AS NUMERIC(15,2))))
               - ABS(SUM(IIF(U.K = 2, CAST(U.RTFTE / U.T AS NUMERIC(15,2)), 0))),
             SUM(IIF(U.K = 2, 0, IIF(U.K = 0, 1, -1) * CAST(U.RTIVA / U.T AS NUMERIC(15,2))))
               - ABS(SUM(IIF(U.K = 2, CAST(U.RTIVA / U.T AS NUMERIC(15,2)), 0))),
             SUM(IIF(U.K = 2, 0, IIF(U.K = 0, 1, -1) * CAST(U.RTICA / U.T AS NUMERIC(15,2))))
               - ABS(SUM(IIF(U.K = 2, CAST(U.RTICA / U.T AS NUMERIC(15,2)), 0))),
             SUM(IIF(U.K = 0, 1, -1) * CAST(U.DTOF / U.T AS NUMERIC(15,2))),
             SUM(IIF(U.K = 0, 1, -1) * CAST(U.MONTO / U.T AS NUMERIC(15,2)))
        FROM (SELECT 0 K, D.TIPO, D.ID, D.PREFIJO, D.NUMERO, D.FECHA, COALESCE(D.VENCE, D.FECHA) VENCE, D.NUMPROV,
                     D.CONCEPTO, IIF(:MONEDA = 0, 1, D.TRM) T, D.NETO MONTO, D.RTFTE, D.RTIVA, D.RTICA,
                     IIF(D.DTOFECHA IS NOT NULL AND :FECHA > D.DTOFECHA, 0, D.DTOF) DTOF
                FROM DOCUMENTOS_CXPAGAR D
               WHERE D.NIT = :NIT AND D.FECHA + 0 <= :FECHA AND (:MONEDA = 0 OR COALESCE(D.TRM, 0) <> 0)
              UNION ALL
              SELECT A.CLASE, A.TIPODOC, A.IDDOC, NULL, NULL, NULL, NULL, NULL, NULL,
                     IIF(:MONEDA = 0, 1, (SELECT D.TRM FROM DOCUMENTOS_CXPAGAR D WHERE D.TIPO = A.TIPODOC AND D.ID = A.IDDOC)),
                     A.ABONO, A.RTFTE, A.RTIVA, A.RTICA, A.DTOF
                FROM ABONOS_CXPAGAR A WHERE A.NIT = :NIT AND A.FECHA <= :FECHA) U
       GROUP BY U.TIPO, U.ID
      HAVING MIN(U.K) = 0 AND SUM(IIF(U.K = 0, 1, -1) * CAST(U.MONTO / U.T AS NUMERIC(15,2))) <> 0
       ORDER BY 5, 1, 2
        INTO :TIPO, :ID, :PREFIJO, :NUMERO, :FECDOC, :VENCE, :REFERENCIA, :CONCEPTO, :RTFTE, :RTIVA,
             :RTICA, :DTOF, :SALDO
  DO
  BEGIN
    TIPONOM = DECODE(TIPO, 21, N21, 24, N24, 51, N51, 52, N52, N55);
    DIAS = FECHA - FECDOC;
    SUSPEND;
  END
END^

-- SALDO_PROVEEDOR (NIT, FECHA, MONEDA): what is owed to the supplier at the end of FECHA,
-- the sum of his documents' balances there.
CREATE OR ALTER PROCEDURE SALDO_PROVEEDOR (NIT VARCHAR(20), FECHA DATE, MONEDA INTEGER)
RETURNS (SALDO NUMERIC(15,2))
AS
BEGIN
  SELECT COALESCE(SUM(SALDO), 0) FROM CXPAGAR_PROVEEDOR(:NIT, :FECHA, :MONEDA) INTO :SALDO;
  SUSPEND;
END^


-- MOVIMIENTO_CXPAGAR_DESDE_HASTA (NIT, DESDE, HASTA, MONEDA): the supplier's movements
-- dated in the range: each document with its net (DEBITO when positive, else CREDITO),
-- each live voucher with what it settled of the supplier's live documents (CREDITO), each
-- live application with its positive lines as CREDITO and its negative ones as DEBITO. By
-- date, documents first, then id. INICIAL: the balance at the end of the day before DESDE;
-- SALDO runs from it. One grouped statement: the documents (K 0) and the settlement lines
-- (K 1, 2) of the supplier's vouchers and applications, each line with its document.
CREATE OR ALTER PROCEDURE MOVIMIENTO_CXPAGAR_DESDE_HASTA (
  NIT     VARCHAR(20),
  DESDE   DATE,
  HASTA   DATE,
  MONEDA  INTEGER)
RETURNS (
  TIPODOC   VARCHAR(8),
  IDDOC     INTEGER,
  PREFIJO   VARCHAR(4),
  NUMERO    VARCHAR(6),
  NUMPROV   VARCHAR(12),
  FECHA     DATE,
  CONCEPTO  VARCHAR(60),
  DEBITO    NUMERIC(15,2),
  CREDITO   NUMERIC(15,2),
  SALDO     NUMERIC(15,2),
  INICIAL   NUMERIC(15,2),
  NOMBRE    VARCHAR(60),
  RTFTE     NUMERIC(15,2),
  RTIVA     NUMERIC(15,2),
  RTICA     NUMERIC(15,2))
AS
BEGIN
  MONEDA = COALESCE(MONEDA, 0);
  SELECT FIRST 1 TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
  SELECT SALDO FROM SALDO_PROVEEDOR(:NIT, :DESDE - 1, :MONEDA) INTO :INICIAL;
  SALDO = INICIAL;
  -- M: what the row settles (a document's net with its sign turned), in pesos or in the
  -- currency line by line; positive M is a credit, negative a debit.
  FOR SELECT MIN(U.NOMBRE), U.ID, MIN(U.PREFIJO), MIN(U.NUMERO), MIN(U.NUMPROV), U.FECHA, MIN(U.CONCEPTO),
             SUM(IIF(U.M < 0, -U.M, 0)), SUM(IIF(U.M > 0, U.M, 0)), SUM(U.RTFTE), SUM(U.RTIVA), SUM(U.RTICA)
        FROM (SELECT 0 K, DECODE(D.TIPO, 21, 'FACTCOMP', 24, 'DEVOLPRV', 51, 'CARGOACR', 52, 'DSCTOACR', 'ANTICACR') NOMBRE,
                     D.ID, D.PREFIJO, D.NUMERO, D.NUMPROV, D.FECHA, D.CONCEPTO,
                     -CAST(D.NETO / IIF(:MONEDA = 0, 1, D.TRM) AS NUMERIC(15,2)) M,
                     CAST(D.RTFTE / IIF(:MONEDA = 0, 1, D.TRM) AS NUMERIC(15,2)) RTFTE,
                     CAST(D.RTIVA / IIF(:MONEDA = 0, 1, D.TRM) AS NUMERIC(15,2)) RTIVA,
                     CAST(D.RTICA / IIF(:MONEDA = 0, 1, D.TRM) AS NUMERIC(15,2)) RTICA
                FROM DOCUMENTOS_CXPAGAR D
               WHERE D.NIT = :NIT AND D.FECHA + 0 BETWEEN :DESDE AND :HASTA AND (:MONEDA = 0 OR COALESCE(D.TRM, 0) <> 0)
              UNION ALL
              SELECT A.CLASE, IIF(A.CLASE = 1, 'EGRESOS', 'APLICACR'), A.IDAB, A.PREFIJO, A.NUMERO, NULL, A.FECHA,
                     A.CONCEPTO, CAST(COALESCE(A.ABONO, 0) / IIF(:MONEDA = 0, 1, D.TRM) AS NUMERIC(15,2)), NULL, NULL, NULL
                FROM ABONOS_CXPAGAR A
                JOIN DOCUMENTOS_CXPAGAR D ON D.TIPO = A.TIPODOC AND D.ID = A.IDDOC AND D.NIT = A.NIT
               WHERE A.NIT = :NIT AND A.FECHA BETWEEN :DESDE AND :HASTA
                 AND (:MONEDA = 0 OR COALESCE(D.TRM, 0) <> 0)) U
       GROUP BY U.FECHA, U.K, U.ID, U.NOMBRE
       ORDER BY U.FECHA, IIF(U.K = 0, 0, 1), U.ID, U.K, U.NOMBRE
        INTO :TIPODOC, :IDDOC, :PREFIJO, :NUMERO, :NUMPROV, :FECHA, :CONCEPTO, :DEBITO, :CREDITO,
             :RTFTE, :RTIVA, :RTICA
  DO
  BEGIN
    SALDO = SALDO + DEBITO - CREDITO;
    SUSPEND;
  END
END^

SET TERM ; ^
