-- Company database, accounting: the purchase accounting interfaces, the posting error
-- rows, the provisional postings and the vouchers they become, and the voucher series.
--
-- Tables, what they hold and who writes them:
-- * PREFIJOS_CONTA: the voucher series; the numbering procedures (NUMERO_COMPROBANTE,
--   NUMERO_COMPROBANTE_PEDIDO) advance them and Tfdmcnt stores a series' next number.
-- * INTERFAZ_COMPRAS, INTERFAZ_COMPRAS_CTAS, INTERFAZ_COMPRAS_NIIF: the purchase
--   accounting interfaces and their accounts; written by Tfnvainterfaz and Tfmodinterfaz
--   (over TMarcoInterfaz) and Tfinterfaces (copy and deletion).
-- * ERRORES: only the posting procedures write it (CONTABIL_COMPRA, CONTABILICE_PARTES
--   and the parts of each subsystem).
-- * CONTABILIZACION, CONTABILIZACION_DET: the provisional postings; written by the
--   posting procedures (CONTABIL_* of each document type, run by the data modules when a
--   document is saved, and CONTABILICE_PARTES) and by Tfcontabiliza, the posting review.
-- * COMPROBANTE_ENCABEZADO, COMPROBANTE_DETALLE, COMPROBANTE_DETALLE_NIIF: the vouchers;
--   written by CONTABILIZA_PENDIENTE (a reviewed posting becoming a voucher, run through
--   Tfdm), ANULE_COMPROBANTE and the annulment triggers (ANULACION_CONTABLE), the
--   fixed-asset procedures and triggers (ASIENTE_ACTIVO, DEPRECIE_ACTIVO,
--   DEPRECIACION_COMPROBANTE), and by Tfedtmovimien, the voucher editor.
-- * CONTABILIZACION_TIPOS: the posting procedures of each document type; no window
--   writes it (each posting file stores its rows).

-- ------------------------------------------------------------------ voucher series
-- PREF_NUMERO: the next number of the series (six digits).
CREATE TABLE PREFIJOS_CONTA (
  TICO_COD     VARCHAR(3) NOT NULL,
  PRCO_PREF    VARCHAR(4) NOT NULL,
  PRCO_AUTO    CHAR(1) DEFAULT 'S',
  PREF_NUMERO  CHAR(6) DEFAULT '000001',
  CONSTRAINT PK_PREFIJOS_CONTA PRIMARY KEY (TICO_COD, PRCO_PREF),
  CONSTRAINT FK_PREFIJOS_CONTA_TICO FOREIGN KEY (TICO_COD)
    REFERENCES TIPO_COMPROBANTE (TICO_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ purchase interfaces
-- Where each part of a purchase document of one type and prefix is posted. Codes: "A"
-- from the article, "P" from the supplier, "K" the constant account of the row, "N" no
-- account. The posting procedures post every part on the account stored in the row; a
-- part with an amount and no account is an error of the posting. INCO_CONFIRMAR "S": the
-- posting asks for review. INCO_CTAFOMENTO / INCO_CTADEGUELLO: the "fomento" and the
-- slaughter tax, which the interface windows do not show.
CREATE TABLE INTERFAZ_COMPRAS (
  INCO_ID           INTEGER     NOT NULL,
  TIDO_COD          INTEGER     NOT NULL,
  PREF_PRE          VARCHAR(4)  NOT NULL,
  INCO_NOMBRE       VARCHAR(60),
  TICO_COD          VARCHAR(3),
  PRCO_PRE          VARCHAR(4),
  INCO_CONFIRMAR    CHAR(1) DEFAULT 'N',
  INCO_INVEN        CHAR(1) DEFAULT 'A',
  INCO_CTAINVEN     VARCHAR(20),
  INCO_IVA          CHAR(1) DEFAULT 'A',
  INCO_CTAIVA       VARCHAR(20),
  INCO_CONSUMO      CHAR(1) DEFAULT 'A',
  INCO_CTACONSUMO   VARCHAR(20),
  INCO_CTADTO       VARCHAR(20),
  INCO_CTAADIC      VARCHAR(20),
  INCO_CTAEXTRA     VARCHAR(20),
  INCO_RTFTE        CHAR(1) DEFAULT 'P',
  INCO_CTARTFTE     VARCHAR(20),
  INCO_RTIVA        CHAR(1) DEFAULT 'P',
  INCO_CTARTIVA     VARCHAR(20),
  INCO_RTICA        CHAR(1) DEFAULT 'P',
  INCO_CTARTICA     VARCHAR(20),
  INCO_RTCREE       CHAR(1),
  INCO_CTARTCREE    VARCHAR(20),
  INCO_CXP          CHAR(1) DEFAULT 'P',
  INCO_CTACXP       VARCHAR(20),
  INCO_CENTRO       CHAR(1) DEFAULT 'B',
  INCO_USUARIO      VARCHAR(10),
  INCO_FOMENTO      CHAR(1),
  INCO_CTAFOMENTO   VARCHAR(20),
  INCO_CTADEGUELLO  VARCHAR(20),
  CONSTRAINT PK_INTERFAZ_COMPRAS PRIMARY KEY (INCO_ID)
);
CREATE INDEX IX_INTERFAZ_COMPRAS_DOC ON INTERFAZ_COMPRAS (TIDO_COD, PREF_PRE);

CREATE GENERATOR GEN_INTERFAZ_COMPRAS;

-- The NIIF accounts of an interface (at most one row).
CREATE TABLE INTERFAZ_COMPRAS_NIIF (
  INCO_ID          INTEGER NOT NULL,
  INCO_INVEN       CHAR(1) DEFAULT 'N',
  INCO_IVA         CHAR(1) DEFAULT 'N',
  INCO_CXP         CHAR(1) DEFAULT 'N',
  INCO_CONSUMO     CHAR(1) DEFAULT 'N',
  INCO_RTFTE       CHAR(1) DEFAULT 'N',
  INCO_RTIVA       CHAR(1) DEFAULT 'N',
  INCO_RTICA       CHAR(1) DEFAULT 'N',
  INCO_RTCREE      CHAR(1) DEFAULT 'N',
  INCO_CTAINVEN    VARCHAR(20),
  INCO_CTAIVA      VARCHAR(20),
  INCO_CTACXP      VARCHAR(20),
  INCO_CTACONSUMO  VARCHAR(20),
  INCO_CTAEXTRA    VARCHAR(20),
  INCO_CTARTFTE    VARCHAR(20),
  INCO_CTARTIVA    VARCHAR(20),
  INCO_CTARTICA    VARCHAR(20),
  INCO_CTADTO      VARCHAR(20),
  INCO_CTAADIC     VARCHAR(20),
  INCO_CTARTCREE   VARCHAR(20),
  CONSTRAINT PK_INTERFAZ_COMPRAS_NIIF PRIMARY KEY (INCO_ID),
  CONSTRAINT FK_INTERFAZ_COMPRAS_NIIF FOREIGN KEY (INCO_ID)
    REFERENCES INTERFAZ_COMPRAS (INCO_ID) ON DELETE CASCADE ON UPDATE CASCADE
);

-- Further account lines of an interface, computed on a document amount (INCC_BASE:
-- SUBTOTAL, IVA, CONSUMO, DESCUENTO, ADICIONAL, EXTRA).
CREATE TABLE INTERFAZ_COMPRAS_CTAS (
  INCO_ID      INTEGER NOT NULL,
  INCC_ITEM    INTEGER NOT NULL,
  INCC_CUENTA  VARCHAR(20),
  INCC_BASE    VARCHAR(20),
  INCC_PORC    NUMERIC(15,4) DEFAULT 0,
  INCC_VALOR   NUMERIC(15,2) DEFAULT 0,
  INCC_DB      CHAR(1) DEFAULT 'S',
  INCC_CN      CHAR(1),
  CONSTRAINT PK_INTERFAZ_COMPRAS_CTAS PRIMARY KEY (INCO_ID, INCC_ITEM),
  CONSTRAINT FK_INTERFAZ_COMPRAS_CTAS FOREIGN KEY (INCO_ID)
    REFERENCES INTERFAZ_COMPRAS (INCO_ID) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ posting errors
-- Written only by the posting procedures, which clear a document's rows before they post
-- it again. ERRO_TIPODOC: the document type, 1000 + type for the NIIF posting.
CREATE TABLE ERRORES (
  ERRO_ID       INTEGER NOT NULL,
  ERRO_TIPODOC  INTEGER NOT NULL,
  ERRO_IDDOC    INTEGER NOT NULL,
  ERRO_CODIGO   VARCHAR(20),
  ERRO_CADENA   VARCHAR(255),
  CONSTRAINT PK_ERRORES PRIMARY KEY (ERRO_ID)
);
CREATE INDEX IX_ERRORES_DOC ON ERRORES (ERRO_TIPODOC, ERRO_IDDOC);

CREATE GENERATOR GEN_ERRORES;

-- ------------------------------------------------------------------ provisional postings
-- One posting of a document, reviewed (when asked) and then turned into its voucher by
-- CONTABILIZA_PENDIENTE, which sets CNTB_PROCESADO "S". Lines below item 100000 are the
-- local lines, from 100000 the NIIF lines.
CREATE TABLE CONTABILIZACION (
  CNTB_ID         INTEGER     NOT NULL,
  CNTB_TIPOREF    INTEGER     NOT NULL,
  CNTB_IDREF      INTEGER     NOT NULL,
  CNTB_PREFREF    VARCHAR(4)  NOT NULL,
  CNTB_NUMREF     VARCHAR(8)  NOT NULL,
  CNTB_FECHA      CHAR(8),
  CNTB_TIPOCOMP   VARCHAR(3),
  CNTB_PREFCNT    VARCHAR(4),
  CNTB_NUMERO     VARCHAR(8),
  CNTB_REF        VARCHAR(20),
  CNTB_CONCEPTO   VARCHAR(60),
  CNTB_TERC       VARCHAR(20),
  CNTB_PROCESADO  CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_CONTABILIZACION PRIMARY KEY (CNTB_ID)
);
CREATE INDEX IX_CONTABILIZACION_DOC ON CONTABILIZACION (CNTB_TIPOREF, CNTB_IDREF);

CREATE GENERATOR GEN_CONTABILIZACION;

CREATE TABLE CONTABILIZACION_DET (
  CNTB_ID          INTEGER     NOT NULL,
  CNDE_ITEM        INTEGER     NOT NULL,
  CNDE_CUENTA      VARCHAR(20) NOT NULL,
  CNDE_TERC        VARCHAR(20),
  CNDE_PROY        VARCHAR(4),
  CNDE_CENTRO      VARCHAR(4),
  CNDE_SUBC        VARCHAR(4),
  CNDE_CONC        VARCHAR(60),
  CNDE_REF         VARCHAR(8),
  CNDE_CONCOD      VARCHAR(4),
  CNDE_BASE        NUMERIC(15,2) DEFAULT 0,
  CNDE_PORC        NUMERIC(15,4) DEFAULT 0,
  CNDE_DEBITOS     NUMERIC(15,2) DEFAULT 0,
  CNDE_CREDITOS    NUMERIC(15,2) DEFAULT 0,
  CNDE_DOCVENCE    DATE,
  CNDE_DOCTIPON    INTEGER,
  CNDE_DOCTIPOA    INTEGER,
  CNDE_DOCNUMERO   VARCHAR(10),
  CNDE_DOCAPLICAR  VARCHAR(10),
  CNDE_ARTICULO    VARCHAR(15),
  CONSTRAINT PK_CONTABILIZACION_DET PRIMARY KEY (CNTB_ID, CNDE_ITEM),
  CONSTRAINT FK_CONTABILIZACION_DET FOREIGN KEY (CNTB_ID)
    REFERENCES CONTABILIZACION (CNTB_ID) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_CONTABILIZACION_DET_CONC ON CONTABILIZACION_DET (CNDE_CONCOD);

-- ------------------------------------------------------------------ posting procedures
-- The posting of each document type, as the database runs it again when a document's
-- annulment is revoked (ANULACION_CONTABLE, 625): its local procedure (ID, INTERFAZ) ->
-- (ERROR, VER, IDC), its NIIF procedure (ID, INTERFAZ, IDC) -> (ERROR, VER) or none, and
-- its interface table with that table's id column (every interface table keeps TIDO_COD,
-- PREF_PRE, TICO_COD and PRCO_PRE). Each posting file adds the rows of its documents.
CREATE TABLE CONTABILIZACION_TIPOS (
  TIDO_COD         INTEGER     NOT NULL,
  COTI_LOCAL       VARCHAR(31) NOT NULL,
  COTI_NIIF        VARCHAR(31),
  COTI_INTERFAZ    VARCHAR(31) NOT NULL,
  COTI_INTERFAZ_ID VARCHAR(31) NOT NULL,
  CONSTRAINT PK_CONTABILIZACION_TIPOS PRIMARY KEY (TIDO_COD)
);

-- ------------------------------------------------------------------ vouchers
-- ENCO_TIPOREF / ENCO_IDREF: the document the voucher comes from (0: none); a document
-- has at most one voucher made by CONTABILIZA_PENDIENTE. ENCO_ANULADO "S": annulled in
-- its own period (header, type, series, number and date kept, no lines). ENCO_REVIERTE:
-- the voucher this one reverses (a reversing voucher belongs to no document and takes
-- the next number of the reversed voucher's series).
CREATE TABLE COMPROBANTE_ENCABEZADO (
  ENCO_CONSEC    INTEGER     NOT NULL,
  TICO_COD       VARCHAR(3)     NOT NULL,
  PRCO_PREF      VARCHAR(4)  NOT NULL,
  ENCO_NUMERO    VARCHAR(6)  NOT NULL,
  ENCO_FECHA     CHAR(8)     NOT NULL,
  ENCO_CONCEPTO  VARCHAR(60),
  ENCO_REFER     VARCHAR(8),
  ENCO_TIPOREF   INTEGER DEFAULT 0,
  ENCO_IDREF     INTEGER DEFAULT 0,
  ENCO_USUARIO   VARCHAR(10),
  TERC_NIT       VARCHAR(20),
  ENCO_NOMTERC   VARCHAR(60),
  ENCO_MONTO     NUMERIC(15,2) DEFAULT 0,
  ENCO_REPNIIF   CHAR(1) DEFAULT 'N',
  ENCO_MANDANTE  VARCHAR(20),
  ENCO_ANULADO   CHAR(1) DEFAULT 'N',
  ENCO_REVIERTE  INTEGER,
  CONSTRAINT PK_COMPROBANTE_ENCABEZADO PRIMARY KEY (ENCO_CONSEC),
  CONSTRAINT UQ_COMPROBANTE_NUMERO UNIQUE (TICO_COD, PRCO_PREF, ENCO_NUMERO)
);
-- The reversals of a voucher (COMPROBANTE_PUNTA walks a chain through them).
CREATE INDEX IX_COMPROBANTE_ENCABEZADO_REV ON COMPROBANTE_ENCABEZADO (ENCO_REVIERTE);
-- At most one voucher per document. It is also how the voucher of a document is found:
-- COMPROBANTE_DOCUMENTO reads it, so no (ENCO_TIPOREF, ENCO_IDREF) index is kept beside
-- it. No date index either: the vouchers are read by date only as "on or before" a date
-- beside the lines' account or asset, which take the lines first and their headers by key.
CREATE UNIQUE INDEX UX_COMPROBANTE_DOCUMENTO ON COMPROBANTE_ENCABEZADO
  COMPUTED BY (IIF(ENCO_TIPOREF <> 0, CAST(ENCO_TIPOREF AS VARCHAR(11)) || '-' || CAST(ENCO_IDREF AS VARCHAR(11)), NULL));

CREATE GENERATOR GEN_COMPROBANTE;

CREATE TABLE COMPROBANTE_DETALLE (
  ENCO_CONSEC       INTEGER     NOT NULL,
  CODE_ITEM         INTEGER     NOT NULL,
  CUEN_COD          VARCHAR(20) NOT NULL,
  TERC_NIT          VARCHAR(20),
  PROY_COD          VARCHAR(4),
  CENT_COD          VARCHAR(4),
  SUBC_COD          VARCHAR(4),
  CODE_CONCEPTO     VARCHAR(60),
  CONC_COD          VARCHAR(4),
  CODE_REFER        VARCHAR(8),
  CODE_BASE         NUMERIC(15,2) DEFAULT 0,
  CODE_PORC         NUMERIC(15,2) DEFAULT 0,
  CODE_DEBITO       NUMERIC(15,2) DEFAULT 0,
  CODE_CREDITO      NUMERIC(15,2) DEFAULT 0,
  CODE_DESCONTABLE  CHAR(1) DEFAULT 'S',
  ARTI_COD          VARCHAR(15),
  CODE_TIPONUE      INTEGER,
  CNDE_DOCNUMERO    VARCHAR(10),
  CODE_TIPOAPL      INTEGER,
  CNDE_DOCAPLICA    VARCHAR(10),
  DOCO_VENCE        CHAR(8),
  CONSTRAINT PK_COMPROBANTE_DETALLE PRIMARY KEY (ENCO_CONSEC, CODE_ITEM),
  CONSTRAINT FK_COMPROBANTE_DETALLE FOREIGN KEY (ENCO_CONSEC)
    REFERENCES COMPROBANTE_ENCABEZADO (ENCO_CONSEC) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_COMPROBANTE_DETALLE_CUENTA
  FOREIGN KEY (CUEN_COD) REFERENCES CUENTAS (CUEN_COD)
);
-- ------------------------------------------------------------------ lookups of the checks
-- Voucher lines by the asset they carry (also inventory lines by article) and by concept.
-- A look-up by article alone reads IX_COMPROBANTE_DETALLE_ARTICTA, which starts with it:
-- an index of its own would be one more page for every voucher to write. The concept
-- index serves the check that a concept still in use keeps its code
-- (CONCEPTO_CONTABLE_EN_USO), which would otherwise read every line. Lines by account
-- (balances, the account's use) read FK_COMPROBANTE_DETALLE_CUENTA: they take an account
-- and its sub-accounts (STARTING WITH), so an index adding the third party after the
-- account could not narrow them further and is not kept.
CREATE INDEX IX_COMPROBANTE_DETALLE_CONC ON COMPROBANTE_DETALLE (CONC_COD);
CREATE INDEX IX_COMPROBANTE_DETALLE_ARTICTA ON COMPROBANTE_DETALLE (ARTI_COD, CUEN_COD);

CREATE TABLE COMPROBANTE_DETALLE_NIIF (
  ENCO_CONSEC       INTEGER     NOT NULL,
  CODE_ITEM         INTEGER     NOT NULL,
  CUEN_COD          VARCHAR(20) NOT NULL,
  TERC_NIT          VARCHAR(20),
  PROY_COD          VARCHAR(4),
  CENT_COD          VARCHAR(4),
  SUBC_COD          VARCHAR(4),
  CODE_CONCEPTO     VARCHAR(60),
  CONC_COD          VARCHAR(4),
  CODE_REFER        VARCHAR(8),
  CODE_BASE         NUMERIC(15,2) DEFAULT 0,
  CODE_PORC         NUMERIC(15,4) DEFAULT 0,
  CODE_DEBITO       NUMERIC(15,2) DEFAULT 0,
  CODE_CREDITO      NUMERIC(15,2) DEFAULT 0,
  CODE_DESCONTABLE  CHAR(1) DEFAULT 'S',
  ARTI_COD          VARCHAR(15),
  CODE_TIPONUE      INTEGER,
  CNDE_DOCNUMERO    VARCHAR(10),
  CODE_TIPOAPL      INTEGER,
  CNDE_DOCAPLICA    VARCHAR(10),
  DOCO_VENCE        CHAR(8),
  CONSTRAINT PK_COMPROBANTE_DETALLE_NIIF PRIMARY KEY (ENCO_CONSEC, CODE_ITEM),
  CONSTRAINT FK_COMPROBANTE_DETALLE_NIIF FOREIGN KEY (ENCO_CONSEC)
    REFERENCES COMPROBANTE_ENCABEZADO (ENCO_CONSEC) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_COMPROBANTE_DET_NIIF_CUENTA
  FOREIGN KEY (CUEN_COD) REFERENCES CUENTAS_NIIF (CUEN_COD)
);
-- The same look-ups as the local lines, for the same reasons.
CREATE INDEX IX_COMPROBANTE_DET_NIIF_CONC ON COMPROBANTE_DETALLE_NIIF (CONC_COD);
CREATE INDEX IX_COMPROBANTE_DET_NIIF_ARTICTA ON COMPROBANTE_DETALLE_NIIF (ARTI_COD, CUEN_COD);

SET TERM ^ ;

-- ------------------------------------------------------------------ ids
CREATE OR ALTER PROCEDURE CAMBIE_ID_INTERCOMPRA RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_INTERFAZ_COMPRAS, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_INTERFAZ_COMPRAS, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_COMPROBA RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_COMPROBANTE, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_COMPROBANTE, 1);
END^

-- ------------------------------------------------------------------ a document's voucher
-- COMPROBANTE_DOCUMENTO (TIPO, ID): the voucher made for document (TIPO, ID) (CONSEC, its
-- ENCO_CONSEC); no row when it has none, or for TIPO 0 (no document). The condition is
-- UX_COMPROBANTE_DOCUMENTO's expression written as the index has it, so the engine reads
-- that index (the plan names it: a change of either fails here, not in a slow read).
CREATE OR ALTER PROCEDURE COMPROBANTE_DOCUMENTO (TIPO INTEGER, ID INTEGER)
RETURNS (CONSEC INTEGER)
AS
BEGIN
  IF (TIPO IS NULL OR TIPO = 0 OR ID IS NULL) THEN
    EXIT;
  FOR SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO
       WHERE IIF(ENCO_TIPOREF <> 0, CAST(ENCO_TIPOREF AS VARCHAR(11)) || '-' || CAST(ENCO_IDREF AS VARCHAR(11)), NULL)
             = CAST(:TIPO AS VARCHAR(11)) || '-' || CAST(:ID AS VARCHAR(11))
      PLAN (COMPROBANTE_ENCABEZADO INDEX (UX_COMPROBANTE_DOCUMENTO))
      INTO :CONSEC
  DO
    SUSPEND;
END^

-- A row without a key takes the next one.
CREATE TRIGGER ERRORES_BI FOR ERRORES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ERRO_ID IS NULL OR NEW.ERRO_ID = 0) THEN
    NEW.ERRO_ID = GEN_ID(GEN_ERRORES, 1);
END^

CREATE TRIGGER CONTABILIZACION_BI FOR CONTABILIZACION
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CNTB_ID IS NULL OR NEW.CNTB_ID = 0) THEN
    NEW.CNTB_ID = GEN_ID(GEN_CONTABILIZACION, 1);
  NEW.CNTB_PROCESADO = COALESCE(NEW.CNTB_PROCESADO, 'N');
END^

SET TERM ; ^

-- ------------------------------------------------------------------ settings
-- The first year whose documents are also posted to the NIIF books.
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CONTABILIDAD', 'GENERAL', 'AÑO BALANCE DE APERTURA NIIF', '2016') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- ------------------------------------------------------------------ voucher lines and the charts
-- Every voucher line names an account of its chart, the local lines one of CUENTAS and the
-- NIIF lines one of CUENTAS_NIIF. A line naming a missing account is refused with a
-- message naming the code; an account that lines name cannot be deleted (the keys have no
-- ON DELETE).
CREATE EXCEPTION EX_CUENTA_NO_EXISTE 'La cuenta @1 no existe.';

CREATE EXCEPTION EX_CUENTA_NIIF_NO_EXISTE 'La cuenta NIIF @1 no existe.';

COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER COMPROBANTE_DETALLE_CUENTA FOR COMPROBANTE_DETALLE
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF ((INSERTING OR NEW.CUEN_COD IS DISTINCT FROM OLD.CUEN_COD)
      AND NOT EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD = NEW.CUEN_COD)) THEN
    EXCEPTION EX_CUENTA_NO_EXISTE USING (NEW.CUEN_COD);
END^

CREATE OR ALTER TRIGGER COMPROBANTE_DET_NIIF_CUENTA FOR COMPROBANTE_DETALLE_NIIF
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF ((INSERTING OR NEW.CUEN_COD IS DISTINCT FROM OLD.CUEN_COD)
      AND NOT EXISTS (SELECT 1 FROM CUENTAS_NIIF WHERE CUEN_COD = NEW.CUEN_COD)) THEN
    EXCEPTION EX_CUENTA_NIIF_NO_EXISTE USING (NEW.CUEN_COD);
END^

-- SALDO_CUENTA (CUENTA, FECHA) -> SALDO: debits less credits of the local voucher lines of
-- the account and of its sub-accounts dated up to FECHA (eight digits, yyyymmdd); 0 for
-- an empty code.
CREATE OR ALTER PROCEDURE SALDO_CUENTA (CUENTA VARCHAR(20), FECHA VARCHAR(8))
RETURNS (SALDO NUMERIC(15,2))
AS
BEGIN
  SALDO = 0;
  IF (COALESCE(CUENTA, '') <> '') THEN
    SELECT COALESCE(SUM(D.CODE_DEBITO - D.CODE_CREDITO), 0)
      FROM COMPROBANTE_DETALLE D
      JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC
     WHERE D.CUEN_COD STARTING WITH :CUENTA AND E.ENCO_FECHA <= :FECHA
      INTO :SALDO;
  SUSPEND;
END^

SET TERM ; ^
