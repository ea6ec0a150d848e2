-- Company database, accounting: the accounting interfaces of the sales documents and the
-- posting of sales invoices (31), customer deliveries (32) and sales returns (33), by the
-- parts of 636 (the same answer, clearing and balance as the purchase postings: a new run
-- clears the document's earlier errors and unprocessed postings; a part with an amount and
-- no account is an ERRORES row naming it and the answer's IDC is 0; VER is the interface's
-- INVE_CONFIRMAR; NIIF lines from item 100001 on the interface's NIIF row or on each local
-- account's equivalence, by CONTABILIDAD / GENERAL "GENERAR COMPROBANTES DE NIIF POR
-- INTERFAZ O EQUIVALENCIAS"; NIIF errors carry 1000 + type).
--
-- Invoice: debits receivables (FACT_TOTAL - FACT_ANTICIPO), the customer advances taken
-- (FACT_ANTICIPO) and the footer discount (FACT_DTOMONTO); credits VAT, consumption (the
-- lines' quantity x FADE_CONSUMO plus their FADE_INALCM), extra and additional, and the
-- income of each live line at its base (FADE_BASE) on the article's COAR_CTAVNT, else the
-- interface's sales account; the difference left by the header's rounding goes to the
-- interface's sales account. A return is the reverse, its lines on the article's
-- COAR_CTADEV, else the interface's returns account. The goods an invoice, delivery or
-- return moved (their ledger rows: quantity x MVAR_COSTO) debit cost of sales and credit
-- inventory, or the other way for a return, on the article's COAR_CTACOS / COAR_CTAINV,
-- else the interface's. Withholdings are posted by the settlements that take them.
--
-- The postings of samples (48, 49), day opening and closing (301, 303), restocking (304)
-- and loyalty redemptions (81) answer no row: their documents are not kept here.
--
-- No window writes INTERFAZ_VENTAS, INTERFAZ_VENTAS_CTAS or INTERFAZ_VENTAS_NIIF; the data
-- module Tfdmfact reads them.

CREATE TABLE INTERFAZ_VENTAS (
  INVE_ID             INTEGER NOT NULL,
  TIDO_COD            INTEGER NOT NULL,
  PREF_PRE            VARCHAR(4) NOT NULL,
  INVE_NOMBRE         VARCHAR(60),
  TICO_COD            VARCHAR(3),
  PRCO_PRE            VARCHAR(4),
  INVE_CONFIRMAR      CHAR(1) DEFAULT 'N',
  INVE_CTACXC         VARCHAR(20),
  INVE_CTAVENTAS      VARCHAR(20),
  INVE_CTADEVOL       VARCHAR(20),
  INVE_CTAIVA         VARCHAR(20),
  INVE_CTACONSUMO     VARCHAR(20),
  INVE_CTADESCTO      VARCHAR(20),
  INVE_CTAADICIONAL   VARCHAR(20),
  INVE_CTAEXTRA       VARCHAR(20),
  INVE_CTAANTICIPO    VARCHAR(20),
  INVE_CTAINVEN       VARCHAR(20),
  INVE_CTACOSTO       VARCHAR(20),
  -- Company database, sales: sample deliveries. A delivery (type 48, ENTREGA_MUESTRAS with
  -- its lines ENTREGA_MUESTRAS_DETALLE) gives article samples from a warehouse to a vendor;
  -- the samples the vendor passes on to customers (type 49) are ENTREGA_MUESTRAS_CLIENTES
  -- rows under the delivery.
  --
  -- * Keys: the header by ENMU_ID (0 while its capture window has not saved it; then a
  --   number from CAMBIE_ID_ENTREGA, never 0), (PREF_PRE, ENMU_NUMERO) unique; the lines by
  --   (ENMU_ID, item), following their header on delete and on a change of its id. Vendor,
  --   article, warehouse and customer (ENMC_NIT) are foreign keys without cascade.
  -- * Numbers as the purchase documents': in an automatic series the series row is locked
  --   at insert and a number already stored gives way to the next free one (a connection
  --   with the context variable NUMERO_FIJO keeps its own); after insert the series
  --   advances (AVANCE_CONSECUTIVO).
  -- * Audit (AUDITE_COMPRA, type 48): "I" when a delivery with an id is inserted or an id-0
  --   one takes its id, "A" when it is annulled, "D" after it is deleted (the row outlives
  --   the header and takes the reason of the deletion).
  -- * Stock: each delivery line leaves its warehouse (the line's, else the header's) in
  --   MOVIMIENTO_ARTICULO as type 48, quantity x factor in base units at the article's
  --   average cost of the delivery's date, in the writer's transaction, once the delivery
  --   has an id; annulling or deleting the delivery (or its line) removes the rows, a new
  --   date or warehouse rewrites them. Customer lines move no stock.
  -- * MUESTRAS_ENTREGADAS (ID): one row per article and lot of the delivery's live lines,
  --   in base units: CANT delivered, ENTREGA passed on to customers by live customer lines,
  --   SALDO what the vendor still holds. SALDO_MUESTRAS (ID, ARTICULO, LOTE) answers that
  --   SALDO (0 without a row); LOTE_MUESTRAS (ID, ARTICULO) the lots with a balance, the
  --   earliest expiry first.
  -- * BODEGA_FACTURACION (ARTICULO, FECHA, SUCURSAL, BODEGA, MODO): the warehouse a sales
  --   line takes: BODEGA itself when SUCURSAL is 0 or BODEGA belongs to that branch or to
  --   branch 0; else the branch's lowest-coded warehouse with stock of the article at the
  --   date; else no row. MODO is not used.
  -- * Postings: CONTABIL_ENTREGAM (48): debit the interface's INVE_CTAMUESTRAS (third party
  --   the vendor's VEND_NIT), credit inventory (the article's COAR_CTAINV, else the
  --   interface's INVE_CTAINVEN) at the ledger's cost. CONTABIL_ENTREGAMC (49), one voucher
  --   per delivery over its live customer lines: debit the interface's cost of sales (third
  --   party the customer), credit INVE_CTAMUESTRAS (the vendor) at quantity x factor x the
  --   cost of one base unit of the delivery's ledger row of that article and lot. Both clear
  --   what an earlier run left, write an ERRORES row for a part without account (IDC 0) and
  --   balance (CONTABILICE_PARTES, 636). No NIIF step.
  -- * DOCUMENTO_INVENTARIO answers type 48 ("EM No." + prefix + number, third party the
  --   vendor): its whole body is replaced here.
  INVE_CTAMUESTRAS VARCHAR(20),
  CONSTRAINT PK_INTERFAZ_VENTAS PRIMARY KEY (INVE_ID)
);
CREATE INDEX IX_INTERFAZ_VENTAS_DOC ON INTERFAZ_VENTAS (TIDO_COD, PREF_PRE);

CREATE TABLE INTERFAZ_VENTAS_NIIF (
  INVE_ID             INTEGER NOT NULL,
  INVE_CTACXC         VARCHAR(20),
  INVE_CTAVENTAS      VARCHAR(20),
  INVE_CTADEVOL       VARCHAR(20),
  INVE_CTAIVA         VARCHAR(20),
  INVE_CTACONSUMO     VARCHAR(20),
  INVE_CTADESCTO      VARCHAR(20),
  INVE_CTAADICIONAL   VARCHAR(20),
  INVE_CTAEXTRA       VARCHAR(20),
  INVE_CTAANTICIPO    VARCHAR(20),
  INVE_CTAINVEN       VARCHAR(20),
  INVE_CTACOSTO       VARCHAR(20),
  CONSTRAINT PK_INTERFAZ_VENTAS_NIIF PRIMARY KEY (INVE_ID),
  CONSTRAINT FK_INTERFAZ_VENTAS_NIIF FOREIGN KEY (INVE_ID)
    REFERENCES INTERFAZ_VENTAS (INVE_ID) ON DELETE CASCADE ON UPDATE CASCADE
);

-- Further account lines of an interface (kept for the interface editor; the postings do
-- not read them).
CREATE TABLE INTERFAZ_VENTAS_CTAS (
  INVE_ID      INTEGER NOT NULL,
  INVC_ITEM    INTEGER NOT NULL,
  INVC_CUENTA  VARCHAR(20),
  INVC_BASE    VARCHAR(20),
  INVC_PORC    NUMERIC(15,4) DEFAULT 0,
  INVC_VALOR   NUMERIC(15,2) DEFAULT 0,
  INVC_DB      CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_INTERFAZ_VENTAS_CTAS PRIMARY KEY (INVE_ID, INVC_ITEM),
  CONSTRAINT FK_INTERFAZ_VENTAS_CTAS FOREIGN KEY (INVE_ID)
    REFERENCES INTERFAZ_VENTAS (INVE_ID) ON DELETE CASCADE ON UPDATE CASCADE
);

SET TERM ^ ;

CREATE OR ALTER PROCEDURE CONTABIL_INIOPER (ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER) AS
BEGIN
  IF (1 = 0) THEN SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_CIEROPER (ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER) AS
BEGIN
  IF (1 = 0) THEN SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_REABASTECE (ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER) AS
BEGIN
  IF (1 = 0) THEN SUSPEND;
END^

SET TERM ; ^

-- ------------------------------------------------------------------ annulment
-- The posting of sales invoices, customer deliveries and sales returns, and their
-- vouchers annulled, reversed or posted again with the documents' annulled flags
-- (ANULACION_CONTABLE, 625).
UPDATE OR INSERT INTO CONTABILIZACION_TIPOS (TIDO_COD, COTI_LOCAL, COTI_NIIF, COTI_INTERFAZ, COTI_INTERFAZ_ID)
VALUES (31, 'CONTABIL_FACTURA', 'CONTABIL_FACTURA_NIIF', 'INTERFAZ_VENTAS', 'INVE_ID') MATCHING (TIDO_COD);

UPDATE OR INSERT INTO CONTABILIZACION_TIPOS (TIDO_COD, COTI_LOCAL, COTI_NIIF, COTI_INTERFAZ, COTI_INTERFAZ_ID)
VALUES (32, 'CONTABIL_REMICLIE', 'CONTABIL_REMICLIE_NIIF', 'INTERFAZ_VENTAS', 'INVE_ID') MATCHING (TIDO_COD);
UPDATE OR INSERT INTO CONTABILIZACION_TIPOS (TIDO_COD, COTI_LOCAL, COTI_NIIF, COTI_INTERFAZ, COTI_INTERFAZ_ID)
VALUES (33, 'CONTABIL_DEVOLCLI', 'CONTABIL_DEVOLCLI_NIIF', 'INTERFAZ_VENTAS', 'INVE_ID') MATCHING (TIDO_COD);
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER FACT_CONTABLE FOR FACTURAS
ACTIVE AFTER UPDATE POSITION 100
AS
BEGIN
  IF (NEW.FACT_ANULADO IS DISTINCT FROM OLD.FACT_ANULADO AND (NEW.FACT_ANULADO = 'S' OR OLD.FACT_ANULADO = 'S')) THEN
    EXECUTE PROCEDURE ANULACION_CONTABLE (31, NEW.FACT_ID, NEW.FACT_ANULADO);
END^

CREATE OR ALTER TRIGGER REVT_CONTABLE FOR REMISIONES_VENTA
ACTIVE AFTER UPDATE POSITION 100
AS
BEGIN
  IF (NEW.REVT_ANULADO IS DISTINCT FROM OLD.REVT_ANULADO AND (NEW.REVT_ANULADO = 'S' OR OLD.REVT_ANULADO = 'S')) THEN
    EXECUTE PROCEDURE ANULACION_CONTABLE (32, NEW.REVT_ID, NEW.REVT_ANULADO);
END^

CREATE OR ALTER TRIGGER DEVT_CONTABLE FOR DEVOLUCIONES_VENTAS
ACTIVE AFTER UPDATE POSITION 100
AS
BEGIN
  IF (NEW.DEVT_ANULADO IS DISTINCT FROM OLD.DEVT_ANULADO AND (NEW.DEVT_ANULADO = 'S' OR OLD.DEVT_ANULADO = 'S')) THEN
    EXECUTE PROCEDURE ANULACION_CONTABLE (33, NEW.DEVT_ID, NEW.DEVT_ANULADO);
END^

SET TERM ; ^
