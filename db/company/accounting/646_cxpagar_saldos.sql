-- Company database, payables: the ledger of a supplier, one rule for every procedure.
--
-- A document's signed net, as the supplier's account sees it (what is owed to him):
--   invoice (21)      + (total - withholding tax - VAT, ICA and CREE withholdings)
--   debit note (51)   + net          net = amount + VAT - withholding tax - VAT and ICA
--   return (24)       - (total - the four withholdings)     withholdings, and - CREE when
--   credit note (52)  - net          the note is dated before CARTERA / SALDOS "FECHA
--   advance (55)      - (base + VAT - withholding tax - VAT and ICA withholdings)
--                                    AUTORETENEDOR DE RETENCION CREE" ("yyyy/mm/dd")
-- Settlements: the live lines of live payment vouchers (EGDE_ABONO and the discount taken,
-- EGDE_DTOF, as the voucher's posting debits payables with both) and the live lines of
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

-- SALDOS_CXPAGAR: one row per live payables document, kept by the triggers below on the
-- documents, the payment vouchers and applications (headers and lines) and the CREE
-- setting: the document's own data (NETO signed, its withholdings DRTFTE..DRTICA and
-- discount DTOF unsigned, in pesos) and what is left of it once every settlement is
-- counted (SALDO, RTFTE, RTIVA, RTICA, RDTOF: the discount less the settlements' discount,
-- its date not applied), in pesos and, when the document has an exchange rate, in its
-- currency (M...). ULTIMO: the date of its latest settlement. A supplier's balances at a
-- date are then these rows, and only a document settled after that date needs its lines.
-- TORDEN orders documents of one date and id as their movement names sort.
-- SALDOS_CXPAGAR and ABONOS_MOV_CXPAGAR are written only by triggers/procedures: the
-- SALDOS_CXPAGAR_* triggers through CAMBIO_DOC_CXPAGAR, RECALCULE_SALDO_CXPAGAR and
-- RECALCULE_ABONO_CXPAGAR.
CREATE TABLE SALDOS_CXPAGAR (
  TIPO      INTEGER NOT NULL,
  ID        INTEGER NOT NULL,
  NIT       VARCHAR(20),
  PREFIJO   VARCHAR(4),
  NUMERO    VARCHAR(6),
  NUMPROV   VARCHAR(12),
  FECHA     DATE,
  VENCE     DATE,
  CONCEPTO  VARCHAR(60),
  TRM       NUMERIC(15,2),
  NETO      NUMERIC(15,2),
  DRTFTE    NUMERIC(15,2),
  DRTIVA    NUMERIC(15,2),
  DRTICA    NUMERIC(15,2),
  DTOF      NUMERIC(15,2),
  DTOFECHA  DATE,
  SALDO     NUMERIC(15,2),
  RTFTE     NUMERIC(15,2),
  RTIVA     NUMERIC(15,2),
  RTICA     NUMERIC(15,2),
  RDTOF     NUMERIC(15,2),
  MSALDO    NUMERIC(15,2),
  MRTFTE    NUMERIC(15,2),
  MRTIVA    NUMERIC(15,2),
  MRTICA    NUMERIC(15,2),
  MRDTOF    NUMERIC(15,2),
  ULTIMO    DATE,
  TORDEN    SMALLINT,
  CONSTRAINT PK_SALDOS_CXPAGAR PRIMARY KEY (TIPO, ID)
);
-- The supplier's documents by date: the open documents' list reads them in its order
-- through it; the movements read their dates' range through it and sort those (by id),
-- which costs them less than one more index costs every document written.
CREATE INDEX IX_SALDOS_CXPAGAR_NIT ON SALDOS_CXPAGAR (NIT, FECHA, TIPO, ID);

-- ABONOS_MOV_CXPAGAR: one row per live payment voucher (CLASE 1) or application (CLASE 2)
-- that settles something of its supplier's live documents, kept by the same triggers:
-- what its lines settle as the supplier's movements show it, DEBITO for negative lines and
-- CREDITO for positive ones, in pesos over N lines and in the currency (M...) over the MN
-- lines whose document has an exchange rate, each line divided by that rate to cents.
CREATE TABLE ABONOS_MOV_CXPAGAR (
  CLASE     SMALLINT NOT NULL,
  IDAB      INTEGER NOT NULL,
  NIT       VARCHAR(20),
  FECHA     DATE,
  PREFIJO   VARCHAR(4),
  NUMERO    VARCHAR(8),
  CONCEPTO  VARCHAR(60),
  N         INTEGER,
  DEBITO    NUMERIC(15,2),
  CREDITO   NUMERIC(15,2),
  MN        INTEGER,
  MDEBITO   NUMERIC(15,2),
  MCREDITO  NUMERIC(15,2),
  CONSTRAINT PK_ABONOS_MOV_CXPAGAR PRIMARY KEY (CLASE, IDAB)
);
CREATE INDEX IX_ABONOS_MOV_CXPAGAR_NIT ON ABONOS_MOV_CXPAGAR (NIT, FECHA, IDAB, CLASE);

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

SET TERM ; ^

-- DOCUMENTOS_CXPAGAR: the live payables documents (types 21, 24, 51, 52, 55) with their
-- supplier, signed net, withholdings (unsigned; RCREE 0 when the note keeps it) and
-- discount with its date. A return against a supplier delivery without invoice gives back
-- goods nobody billed: it is posted against goods received, not the supplier, and is no
-- payables document.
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
           AND NOT (COALESCE(DVCO_FACTID, 0) = 0 AND COALESCE(DVCO_REMID, 0) > 0)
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
          FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID <> 0 AND COALESCE(ANPR_ANULADO, 'N') <> 'S') X) Y;

SET TERM ^ ;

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

SET TERM ; ^
