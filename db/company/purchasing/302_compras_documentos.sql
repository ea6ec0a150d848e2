-- Company database, purchasing: the five purchase documents, each a header with its
-- lines.
--
--   type  header                 lines                        header id  line key
--   21    FACTURAS_COMPRA        FACTURAS_COMPRAS_DETALLE     FACO_ID    FCDE_ID
--   22    REMISION_PROVEEDOR     REMISION_PROVEEDOR_DET       REPR_ID    RPVD_ID
--   23    ORDENES_COMPRA         ORDENES_COMPRA_DETALLE       ORDC_ID    OCDE_ID
--   24    DEVOLUCIONES_COMPRAS   DEVOLUCIONES_COMPRAS_DET     DVCO_ID    DVCD_ID
--   25    COTIZACION_PROVEEDOR   COTIZACIONES_PROVEEDOR_DET   COPR_ID    CPRD_ID
--
-- Conventions (as in 010_shell_tables.sql): flags "S"/"N" CHAR(1); money NUMERIC(15,2);
-- quantities and factors NUMERIC(15,8) in invoices, orders and quotations and
-- NUMERIC(15,4) in deliveries and returns; percentages (15,2), the CREE and "fomento"
-- percentages (15,4); text VARCHAR.
--
-- Keys and deletes:
-- * A header is keyed by its id: 0 while a capture window has not saved it, then a
--   number from the type's id procedure (CAMBIE_ID_COMPRAS, CAMBIE_ID_REMIPROV,
--   CAMBIE_ID_ORDENCOMP, CAMBIE_ID_DEVOLPROV, CAMBIE_ID_COTICOMP in
--   310_compras_servicios.sql). (PREF_PRE, number) is unique: a number is used once per
--   series.
-- * A line is keyed by a row key of its own (set from the table's generator when it
--   comes without one). Items (*_ITEM) only order the lines: they may repeat (lines
--   verified against an order take item 0), so nothing refers to them.
-- * A line taken from another document names the line it came from: *_TIPOORI and
--   *_IDORI the source document's type and id, *_LINORI the source line's row key (a
--   return line names only the line, DVCD_LINORI: its header names the invoice or the
--   delivery). The crossings and the returned quantities count such a line against that
--   source line alone; a line without them (typed, summed by article, or written before
--   lines carried them) is matched by its article.
-- * Lines go with their header: their foreign key cascades on delete and on a change of
--   the header's id (the recovery of an unsaved document gives it its id that way).
-- * The supplier (TERC_NIT) and a line's article (ARTI_COD) are foreign keys without
--   cascade: a third party or an article named by a document cannot be deleted.
-- * A presentation (UNIDAD_ARTICULO) that document lines use cannot be deleted
--   (trigger in 330_compras_disparadores.sql).
--
-- Maintained by the database (330_compras_disparadores.sql), never typed:
-- * the quantities already taken from a line by other documents, in base units of the
--   article: *_FACTURADO (invoices), *_REMISIONADO (deliveries), *_ORDENADO (orders) and
--   *_DEVUELTO (returns); and FACO_DEVUELTO, the value of an invoice's live returns;
-- * the series' next number and the document's number in an automatic series;
-- * the audit rows.
--
-- Who writes them: each header with its lines is written by its capture window:
-- Tffactcomp (also Tfimportarcmp3, the import of purchase invoices), Tfremiprov,
-- Tfordencomp (also Tfsugproveedor, the suggested orders of ordenes_sugeridas.cpp),
-- Tfdevolcomp and Tfcoticomp. The search and consultation windows approve a document
-- or close an order (acciones_busqueda.cpp) and annul one (anulacion.cpp);
-- Tfcambiavence changes an invoice's due date. A save locks each document it takes
-- from, and an annulment the document it annuls, with an update that changes nothing
-- (BLOQUEE_DOCUMENTO, 310_compras_servicios.sql). The taken quantities and FACO_DEVUELTO are written only by triggers
-- and procedures (CRUCE_LINEA, RECRUCE_DOCUMENTO, CAMBIO_DESTINO, BORRE_DESTINO,
-- RECALCULE_DEVUELTO, TOME_CANTIDAD).

-- ------------------------------------------------------------------ purchase invoices
-- FACO_CONSOLIDA: the pending-quantity run the invoice's lines were taken from (0 none,
-- 304_compras_consolidacion.sql). FACO_COTIZACI / FACO_ORDEN / FACO_REMISION: the
-- prefixes and numbers of its sources, as the window writes them.
CREATE TABLE FACTURAS_COMPRA (
  FACO_ID            INTEGER     NOT NULL,
  BODE_COD           VARCHAR(2)  NOT NULL,
  TERC_NIT           VARCHAR(20) NOT NULL,
  TIDO_COD           INTEGER DEFAULT 21 NOT NULL,
  PREF_PRE           VARCHAR(4)  NOT NULL,
  FACO_NUMERO        VARCHAR(6)  NOT NULL,
  FACO_FECHA         DATE        NOT NULL,
  FACO_VENCE         DATE        NOT NULL,
  FACO_NUMPROV       VARCHAR(8),
  FACO_CONC          VARCHAR(60),
  FACO_OBS           BLOB SUB_TYPE TEXT,
  FACO_ANULADO       CHAR(1) DEFAULT 'N',
  FACO_TRANSMIT      CHAR(1) DEFAULT 'N',
  FACO_IMPTOS        CHAR(1) DEFAULT 'N',
  FACO_DTOPORC       NUMERIC(15,2) DEFAULT 0,
  FACO_DTOMONTO      NUMERIC(15,2) DEFAULT 0,
  FACO_ADICIONAL     NUMERIC(15,2) DEFAULT 0,
  FACO_EXTRA         NUMERIC(15,2) DEFAULT 0,
  FACO_RTIVAPOR      NUMERIC(15,2) DEFAULT 0,
  FACO_RTIVAMONTO    NUMERIC(15,2) DEFAULT 0,
  FACO_RTICAPOR      NUMERIC(15,4) DEFAULT 0,
  FACO_RTICAMONTO    NUMERIC(15,2) DEFAULT 0,
  FACO_RTFTEPORC     NUMERIC(15,2) DEFAULT 0,
  FACO_RTFTEMONTO    NUMERIC(15,2) DEFAULT 0,
  FACO_IVAMONTO      NUMERIC(15,2) DEFAULT 0,
  FACO_DTOFPOR       NUMERIC(15,2) DEFAULT 0,
  FACO_DTOFMONTO     NUMERIC(15,2) DEFAULT 0,
  FACO_DTOFFECHA     DATE,
  FACO_TOTAL         NUMERIC(15,2) DEFAULT 0,
  FACO_COTIZACI      VARCHAR(30),
  FACO_ORDEN         VARCHAR(30),
  FACO_REMISION      VARCHAR(30),
  FACO_DEVUELTO      NUMERIC(15,2) DEFAULT 0,
  FACO_NROCOPIA      INTEGER,
  FACO_SIMPLIFICADO  CHAR(1) DEFAULT 'N',
  FACO_CONSOLIDA     INTEGER DEFAULT 0,
  NUMOK              CHAR(1) DEFAULT 'N',
  FACO_USUARIO       VARCHAR(10),
  FACO_TRM           NUMERIC(15,2),
  FACO_FOMENTO       NUMERIC(15,2) DEFAULT 0,
  FACO_DEGUELLO      NUMERIC(15,2) DEFAULT 0,
  FACO_RTCREE        NUMERIC(15,4) DEFAULT 0,
  FACO_RTCREEM       NUMERIC(15,2) DEFAULT 0,
  FACO_ACTCOSPROV    CHAR(1) DEFAULT 'N',
  FACO_APROBADO      CHAR(1) DEFAULT 'N',
  FACO_DEC1818       CHAR(1) DEFAULT 'N',
  FACO_CKFOM         CHAR(1) DEFAULT 'S',
  FACO_NEGOCIO       VARCHAR(8),
  FACO_TERMPAGO      VARCHAR(1024),
  TEEN_COD           INTEGER,
  FACO_CONDENTREGA   VARCHAR(255),
  FACO_FECFAC        DATE,
  CONSTRAINT PK_FACTURAS_COMPRA PRIMARY KEY (FACO_ID),
  CONSTRAINT UQ_FACTURAS_COMPRA_NUMERO UNIQUE (PREF_PRE, FACO_NUMERO),
  CONSTRAINT FK_FACTURAS_COMPRA_TERCERO FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
-- The invoices of a period (the purchase reports and the import queries by date), and a
-- supplier's up to or within dates (its payables in DOCUMENTOS_CXPAGAR, its pending
-- documents, the import query by supplier). FK_FACTURAS_COMPRA_TERCERO does not serve the
-- latter as well: given a supplier and "up to a date", the engine joins it with the date
-- index and reads the date index up to that date (over 300,000 invoices, 20 ms a supplier
-- against under 1 ms through IX_FACTURAS_COMPRA_TERC).
CREATE INDEX IX_FACTURAS_COMPRA_FECHA ON FACTURAS_COMPRA (FACO_FECHA);
CREATE INDEX IX_FACTURAS_COMPRA_TERC ON FACTURAS_COMPRA (TERC_NIT, FACO_FECHA);

-- FCDE_PEDIID: the customer order the line serves. FCDE_REMISIONADO and FCDE_DEVUELTO:
-- base units taken by supplier deliveries and by purchase returns.
CREATE TABLE FACTURAS_COMPRAS_DETALLE (
  FCDE_ID           INTEGER     NOT NULL,
  FACO_ID           INTEGER     NOT NULL,
  FCDE_ITEM         INTEGER     NOT NULL,
  ARTI_COD          VARCHAR(15) NOT NULL,
  BODE_COD          VARCHAR(2)  NOT NULL,
  FCDE_CANT         NUMERIC(15,8) DEFAULT 0,
  FCDE_UNIDAD       VARCHAR(8),
  FCDE_LOTE         VARCHAR(15),
  FCDE_PRUNIT       NUMERIC(15,2) DEFAULT 0,
  FCDE_DTOPORC      NUMERIC(15,2) DEFAULT 0,
  FCDE_DTOMONTO     NUMERIC(15,2) DEFAULT 0,
  FCDE_FACTOR       NUMERIC(15,8) DEFAULT 1,
  FCDE_DESC         VARCHAR(255),
  FCDE_OBS          BLOB SUB_TYPE TEXT,
  FCDE_IVAPORC      NUMERIC(15,2) DEFAULT 0,
  FCDE_IVAMONTO     NUMERIC(15,2) DEFAULT 0,
  FCDE_CONSUMO      NUMERIC(15,2) DEFAULT 0,
  FCDE_CODBAR       VARCHAR(15),
  FCDE_REMISIONADO  NUMERIC(15,8) DEFAULT 0,
  FCDE_DEVUELTO     NUMERIC(15,8) DEFAULT 0,
  FCDE_ANULADO      CHAR(1) DEFAULT 'N',
  FCDE_TRANSMIT     CHAR(1) DEFAULT 'N',
  FCDE_TOTAL        NUMERIC(15,2) DEFAULT 0,
  FCDE_REFERENCIA   VARCHAR(60),
  FCDE_CODPROV      VARCHAR(15),
  LOTE_VENCE        DATE,
  FCDE_STAND        VARCHAR(15),
  FCDE_TIVA         INTEGER,
  FCDE_FOMP         NUMERIC(15,4) DEFAULT 0,
  FCDE_FOMM         NUMERIC(15,2) DEFAULT 0,
  FCDE_PEDIID       INTEGER,
  FCDE_TIPOORI      INTEGER,
  FCDE_IDORI        INTEGER,
  FCDE_LINORI       INTEGER,
  CONSTRAINT PK_FACTURAS_COMPRAS_DETALLE PRIMARY KEY (FCDE_ID),
  CONSTRAINT FK_FCDE_FACTURA FOREIGN KEY (FACO_ID)
    REFERENCES FACTURAS_COMPRA (FACO_ID) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_FCDE_ARTICULO FOREIGN KEY (ARTI_COD) REFERENCES ARTICULO (ARTI_COD)
);

CREATE GENERATOR GEN_FACTURAS_COMPRA;

CREATE GENERATOR GEN_FACTURAS_COMPRAS_DETALLE;

-- ------------------------------------------------------------------ supplier deliveries
-- REPR_APROBADO: set by the delivery search; only approved deliveries are taken by
-- other documents.
CREATE TABLE REMISION_PROVEEDOR (
  REPR_ID            INTEGER     NOT NULL,
  TERC_NIT           VARCHAR(20) NOT NULL,
  TIDO_COD           INTEGER DEFAULT 22 NOT NULL,
  PREF_PRE           VARCHAR(4)  NOT NULL,
  BODE_COD           VARCHAR(2)  NOT NULL,
  REPR_NUMERO        VARCHAR(6)  NOT NULL,
  REPR_FECHA         DATE        NOT NULL,
  REPR_CONC          VARCHAR(60),
  REPR_OBS           BLOB SUB_TYPE TEXT,
  REPR_NUMPROV       VARCHAR(8),
  REPR_DTOPORC       NUMERIC(15,2) DEFAULT 0,
  REPR_DTOMONTO      NUMERIC(15,2) DEFAULT 0,
  REPR_ADICIONAL     NUMERIC(15,2) DEFAULT 0,
  REPR_IVAMONTO      NUMERIC(15,2) DEFAULT 0,
  REPR_EXTRA         NUMERIC(15,2) DEFAULT 0,
  REPR_TOTAL         NUMERIC(15,2) DEFAULT 0,
  REPR_ORDEN         VARCHAR(10),
  REPR_COTIZACI      VARCHAR(10),
  REPR_FACTURA       VARCHAR(30),
  REPR_IMPTOS        CHAR(1) DEFAULT 'N',
  REPR_SIMPLIFICADO  CHAR(1) DEFAULT 'N',
  REPR_ANULADO       CHAR(1) DEFAULT 'N',
  REPR_TRANSMIT      CHAR(1) DEFAULT 'N',
  REPR_NROCOPIA      INTEGER,
  REPR_CONSOLIDA     INTEGER DEFAULT 0,
  NUMOK              CHAR(1) DEFAULT 'N',
  REPR_USUARIO       VARCHAR(10),
  REPR_ACTCOSPROV    CHAR(1) DEFAULT 'N',
  REPR_APROBADO      CHAR(1) DEFAULT 'N',
  REPR_NEGOCIO       VARCHAR(8),
  CONSTRAINT PK_REMISION_PROVEEDOR PRIMARY KEY (REPR_ID),
  CONSTRAINT UQ_REMISION_PROVEEDOR_NUMERO UNIQUE (PREF_PRE, REPR_NUMERO),
  CONSTRAINT FK_REMISION_PROVEEDOR_TERCERO FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
CREATE INDEX IX_REMISION_PROVEEDOR_FECHA ON REMISION_PROVEEDOR (REPR_FECHA);

-- RPVD_FACTURADO and RPVD_DEVUELTO: base units taken by invoices and by returns.
CREATE TABLE REMISION_PROVEEDOR_DET (
  RPVD_ID         INTEGER     NOT NULL,
  REPR_ID         INTEGER     NOT NULL,
  RPVD_ITEM       INTEGER     NOT NULL,
  ARTI_COD        VARCHAR(15) NOT NULL,
  BODE_COD        VARCHAR(2)  NOT NULL,
  RPVD_CANT       NUMERIC(15,4) DEFAULT 0,
  RPVD_UNIDAD     VARCHAR(8),
  RPVD_LOTE       VARCHAR(15),
  RPVD_PRUNIT     NUMERIC(15,2) DEFAULT 0,
  RPVD_DTOPORC    NUMERIC(15,2) DEFAULT 0,
  RPVD_DTOMONTO   NUMERIC(15,2) DEFAULT 0,
  RPVD_FACTOR     NUMERIC(15,4) DEFAULT 1,
  RPVD_DESC       VARCHAR(255),
  RPVD_OBS        BLOB SUB_TYPE TEXT,
  RPVD_IVAPORC    NUMERIC(15,2) DEFAULT 0,
  RPVD_IVAMONTO   NUMERIC(15,2) DEFAULT 0,
  RPVD_CONSUMO    NUMERIC(15,2) DEFAULT 0,
  RPVD_CODBAR     VARCHAR(15),
  RPVD_FACTURADO  NUMERIC(15,4) DEFAULT 0,
  RPVD_DEVUELTO   NUMERIC(15,4) DEFAULT 0,
  RPVD_ANULADO    CHAR(1) DEFAULT 'N',
  RPVD_TRANSMIT   CHAR(1) DEFAULT 'N',
  RPVD_TOTAL      NUMERIC(15,2) DEFAULT 0,
  RPVD_CODPROV    VARCHAR(15),
  LOTE_VENCE      DATE,
  RPVD_STAND      VARCHAR(15),
  RPVD_TIPOORI    INTEGER,
  RPVD_IDORI      INTEGER,
  RPVD_LINORI     INTEGER,
  CONSTRAINT PK_REMISION_PROVEEDOR_DET PRIMARY KEY (RPVD_ID),
  CONSTRAINT FK_RPVD_REMISION FOREIGN KEY (REPR_ID)
    REFERENCES REMISION_PROVEEDOR (REPR_ID) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_RPVD_ARTICULO FOREIGN KEY (ARTI_COD) REFERENCES ARTICULO (ARTI_COD)
);

CREATE GENERATOR GEN_REMISION_PROVEEDOR;

CREATE GENERATOR GEN_REMISION_PROVEEDOR_DET;

-- ------------------------------------------------------------------ purchase orders
-- ORDC_VALIDEZ: validity in days; -1 once the order's pending quantities were
-- discharged (it feeds no other document from then on). ORDC_APROBADO: set at insert by
-- the setting that asks for approval, later by the order search. ORDC_ESTADO: a DOES_ID
-- of DOCUMENTOS_ESTADO.
CREATE TABLE ORDENES_COMPRA (
  ORDC_ID            INTEGER     NOT NULL,
  TERC_NIT           VARCHAR(20) NOT NULL,
  TIDO_COD           INTEGER DEFAULT 23 NOT NULL,
  PREF_PRE           VARCHAR(4)  NOT NULL,
  BODE_COD           VARCHAR(2)  NOT NULL,
  ORDC_NUMERO        VARCHAR(6)  NOT NULL,
  ORDC_FECHA         DATE        NOT NULL,
  ORDC_VALIDEZ       INTEGER DEFAULT 0 NOT NULL,
  ORDC_CONC          VARCHAR(60),
  ORDC_OBS           BLOB SUB_TYPE TEXT,
  ORDC_DESPACHO      VARCHAR(255),
  ORDC_DTOPORC       NUMERIC(15,2) DEFAULT 0,
  ORDC_DTOMONTO      NUMERIC(15,2) DEFAULT 0,
  ORDC_ADICIONAL     NUMERIC(15,2) DEFAULT 0,
  ORDC_EXTRA         NUMERIC(15,2) DEFAULT 0,
  ORDC_DTOFPORC      NUMERIC(15,2) DEFAULT 0,
  ORDC_DTOFMONTO     NUMERIC(15,2) DEFAULT 0,
  ORDC_DTOFECHA      DATE,
  ORDC_TOTAL         NUMERIC(15,2) DEFAULT 0,
  ORDC_COTIZACION    VARCHAR(10),
  ORDC_IMPTOS        CHAR(1) DEFAULT 'N',
  ORDC_IVAMONTO      NUMERIC(15,2) DEFAULT 0,
  ORDC_ANULADO       CHAR(1) DEFAULT 'N',
  ORDC_TRANSMIT      CHAR(1) DEFAULT 'N',
  ORDC_NROCOPIA      INTEGER,
  ORDC_DIASPAGO      SMALLINT,
  ORDC_CONSOLIDA     INTEGER DEFAULT 0,
  NUMOK              CHAR(1) DEFAULT 'N',
  ORDC_USUARIO       VARCHAR(10),
  ORDC_SIMPLIFICADO  CHAR(1) DEFAULT 'N',
  ORDC_VENCE         DATE,
  ORDC_FECLLEGA      DATE,
  ORDC_FECPAGO       DATE,
  ORDC_DIASLLEGA     SMALLINT,
  ORDC_ACTCOSPROV    CHAR(1) DEFAULT 'N',
  ORDC_RTFTEPORC     NUMERIC(15,4) DEFAULT 0,
  ORDC_RTFTEMONTO    NUMERIC(15,2) DEFAULT 0,
  ORDC_RTIVAPORC     NUMERIC(15,4) DEFAULT 0,
  ORDC_RTIVAMONTO    NUMERIC(15,2) DEFAULT 0,
  ORDC_RTICAPORC     NUMERIC(15,4) DEFAULT 0,
  ORDC_RTICAMONTO    NUMERIC(15,2) DEFAULT 0,
  ORDC_RTCREE        NUMERIC(15,4) DEFAULT 0,
  ORDC_RTCREEM       NUMERIC(15,2) DEFAULT 0,
  ORDC_CONDENTREGA   VARCHAR(255),
  ORDC_APROBADO      CHAR(1) DEFAULT 'N',
  ORDC_TERMPAGO      VARCHAR(1024),
  ORDC_MONEDA        INTEGER,
  TEEN_COD           INTEGER,
  ORDC_ESTADO        SMALLINT,
  ORDC_NEGOCIO       VARCHAR(8),
  CONSTRAINT PK_ORDENES_COMPRA PRIMARY KEY (ORDC_ID),
  CONSTRAINT UQ_ORDENES_COMPRA_NUMERO UNIQUE (PREF_PRE, ORDC_NUMERO),
  CONSTRAINT FK_ORDENES_COMPRA_TERCERO FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
CREATE INDEX IX_ORDENES_COMPRA_FECHA ON ORDENES_COMPRA (ORDC_FECHA);

-- OCDE_FACTURADO and OCDE_REMISIONADO: base units taken by invoices and deliveries.
-- OCDE_PEDIID: the customer order the line serves.
CREATE TABLE ORDENES_COMPRA_DETALLE (
  OCDE_ID           INTEGER     NOT NULL,
  ORDC_ID           INTEGER     NOT NULL,
  OCDE_ITEM         INTEGER     NOT NULL,
  ARTI_COD          VARCHAR(15) NOT NULL,
  BODE_COD          VARCHAR(2)  NOT NULL,
  OCDE_CANT         NUMERIC(15,8) DEFAULT 0,
  OCDE_UNIDAD       VARCHAR(8),
  OCDE_PRUNIT       NUMERIC(15,2) DEFAULT 0,
  OCDE_DTOPORC      NUMERIC(15,2) DEFAULT 0,
  OCDE_DTOMONTO     NUMERIC(15,2) DEFAULT 0,
  OCDE_FACTOR       NUMERIC(15,8) DEFAULT 1,
  OCDE_DESC         VARCHAR(60),
  OCDE_OBS          BLOB SUB_TYPE TEXT,
  OCDE_IVAPORC      NUMERIC(15,2) DEFAULT 0,
  OCDE_IVAMONTO     NUMERIC(15,2) DEFAULT 0,
  OCDE_CONSUMO      NUMERIC(15,2) DEFAULT 0,
  OCDE_CODBAR       VARCHAR(15),
  OCDE_FACTURADO    NUMERIC(15,8) DEFAULT 0,
  OCDE_REMISIONADO  NUMERIC(15,8) DEFAULT 0,
  OCDE_TOTAL        NUMERIC(15,2) DEFAULT 0,
  OCDE_ANULADO      CHAR(1) DEFAULT 'N',
  OCDE_TRANSMIT     CHAR(1) DEFAULT 'N',
  OCDE_ORDENADO     NUMERIC(15,8) DEFAULT 0,
  OCDE_CODPROV      VARCHAR(15),
  OCDE_TIVA         INTEGER,
  OCDE_PEDIID       INTEGER,
  OCDE_TIPOORI      INTEGER,
  OCDE_IDORI        INTEGER,
  OCDE_LINORI       INTEGER,
  CONSTRAINT PK_ORDENES_COMPRA_DETALLE PRIMARY KEY (OCDE_ID),
  CONSTRAINT FK_OCDE_ORDEN FOREIGN KEY (ORDC_ID)
    REFERENCES ORDENES_COMPRA (ORDC_ID) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_OCDE_ARTICULO FOREIGN KEY (ARTI_COD) REFERENCES ARTICULO (ARTI_COD)
);
-- The lines buying for a customer order (PEDIDOS_X_ORDENAR leaves out the order lines
-- already bought for). IX_OCDE_PENDIENTE: the lines with something still pending, keyed
-- by article (ORDENADO reads them, see inventory/566_...). Pending compares base units:
-- the line's quantity times its factor (as CANT_BASE works it out, written out here
-- because an index cannot wait for the function) against what invoices and deliveries
-- took, which they count in base units. Its key changes once in a line's life, when the
-- line stops being pending (an invoice or delivery takes the rest, or it is annulled);
-- that change is what the index is for, so the update making it writes an entry, and
-- FK_OCDE_ARTICULO would make ORDENADO read every line the article ever had.
CREATE INDEX IX_ORDENES_COMPRA_DET_PEDI ON ORDENES_COMPRA_DETALLE (OCDE_PEDIID);
CREATE INDEX IX_OCDE_PENDIENTE ON ORDENES_COMPRA_DETALLE COMPUTED BY (
  IIF(COALESCE(OCDE_ANULADO, 'N') = 'N'
      AND CAST(OCDE_CANT AS NUMERIC(18,4)) * CAST(COALESCE(NULLIF(OCDE_FACTOR, 0), 1) AS NUMERIC(18,4))
          - (COALESCE(OCDE_FACTURADO, 0) + COALESCE(OCDE_REMISIONADO, 0)) > 0,
      ARTI_COD, NULL));

CREATE GENERATOR GEN_ORDENES_COMPRA;

CREATE GENERATOR GEN_ORDENES_COMPRA_DETALLE;

-- ------------------------------------------------------------------ purchase returns
-- DVCO_FACTID / DVCO_REMID: the invoice or delivery the goods go back against (0 or
-- NULL: none); DVCO_FACTURA / DVCO_REMISION their prefix and number as typed.
CREATE TABLE DEVOLUCIONES_COMPRAS (
  DVCO_ID            INTEGER     NOT NULL,
  TIDO_COD           INTEGER DEFAULT 24 NOT NULL,
  PREF_PRE           VARCHAR(4)  NOT NULL,
  DVCO_NUMERO        VARCHAR(6)  NOT NULL,
  DVCO_FECHA         DATE        NOT NULL,
  TERC_NIT           VARCHAR(20) NOT NULL,
  BODE_COD           VARCHAR(2)  NOT NULL,
  DVCO_CONC          VARCHAR(60),
  DVCO_OBS           BLOB SUB_TYPE TEXT,
  DVCO_DTOPORC       NUMERIC(15,2) DEFAULT 0,
  DVCO_DTOMONTO      NUMERIC(15,2) DEFAULT 0,
  DVCO_ADICIONAL     NUMERIC(15,2) DEFAULT 0,
  DVCO_IVAMONTO      NUMERIC(15,2) DEFAULT 0,
  DVCO_EXTRA         NUMERIC(15,2) DEFAULT 0,
  DVCO_FOMENTO       NUMERIC(15,2) DEFAULT 0,
  DVCO_DEGUELLO      NUMERIC(15,2) DEFAULT 0,
  DVCO_RTFTEPORC     NUMERIC(15,2) DEFAULT 0,
  DVCO_RTFTEMONTO    NUMERIC(15,2) DEFAULT 0,
  DVCO_RTIVAPORC     NUMERIC(15,2) DEFAULT 0,
  DVCO_RTIVAMONTO    NUMERIC(15,2) DEFAULT 0,
  DVCO_RTICAPORC     NUMERIC(15,4) DEFAULT 0,
  DVCO_RTICAMONTO    NUMERIC(15,2) DEFAULT 0,
  DVCO_RTCREE        NUMERIC(15,4) DEFAULT 0,
  DVCO_RTCREEM       NUMERIC(15,2) DEFAULT 0,
  DVCO_TOTAL         NUMERIC(15,2) DEFAULT 0,
  DVCO_IMPTOS        CHAR(1) DEFAULT 'N',
  DVCO_SIMPLIFICADO  CHAR(1) DEFAULT 'N',
  DVCO_DEC1818       CHAR(1) DEFAULT 'N',
  DVCO_FACTURA       VARCHAR(10),
  DVCO_FACTID        INTEGER,
  DVCO_REMISION      VARCHAR(10),
  DVCO_REMID         INTEGER,
  DVCO_ANULADO       CHAR(1) DEFAULT 'N',
  DVCO_TRANSMIT      CHAR(1) DEFAULT 'N',
  DVCO_APROBADO      CHAR(1) DEFAULT 'N',
  NUMOK              CHAR(1) DEFAULT 'N',
  DVCO_USUARIO       VARCHAR(10),
  DVCO_NEGOCIO       VARCHAR(8),
  DVCO_TRM           NUMERIC(15,2),
  DVCO_NROCOPIA      INTEGER,
  DVCO_CONSOLIDA     INTEGER DEFAULT 0,
  CONSTRAINT PK_DEVOLUCIONES_COMPRAS PRIMARY KEY (DVCO_ID),
  CONSTRAINT UQ_DEVOLUCIONES_COMPRAS_NUMERO UNIQUE (PREF_PRE, DVCO_NUMERO),
  CONSTRAINT FK_DEVOLUCIONES_COMPRAS_TERC FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
CREATE INDEX IX_DEVOLUCIONES_COMPRAS_FACT ON DEVOLUCIONES_COMPRAS (DVCO_FACTID);
CREATE INDEX IX_DEVOLUCIONES_COMPRAS_REM ON DEVOLUCIONES_COMPRAS (DVCO_REMID);
CREATE INDEX IX_DEVOLUCIONES_COMPRAS_FECHA ON DEVOLUCIONES_COMPRAS (DVCO_FECHA);
CREATE INDEX IX_DEVOLUCIONES_COMPRAS_TERC ON DEVOLUCIONES_COMPRAS (TERC_NIT, DVCO_FECHA);

CREATE TABLE DEVOLUCIONES_COMPRAS_DET (
  DVCD_ID        INTEGER     NOT NULL,
  DVCO_ID        INTEGER     NOT NULL,
  DVCD_ITEM      INTEGER     NOT NULL,
  ARTI_COD       VARCHAR(15) NOT NULL,
  DVCD_CODBAR    VARCHAR(15),
  BODE_COD       VARCHAR(2)  NOT NULL,
  DVCD_CANT      NUMERIC(15,4) DEFAULT 0,
  DVCD_UNIDAD    VARCHAR(8),
  DVCD_FACTOR    NUMERIC(15,4) DEFAULT 1,
  DVCD_LOTE      VARCHAR(15),
  DVCD_PRUNIT    NUMERIC(15,2) DEFAULT 0,
  DVCD_DTOPORC   NUMERIC(15,2) DEFAULT 0,
  DVCD_DTOMONTO  NUMERIC(15,2) DEFAULT 0,
  DVCD_DESC      VARCHAR(255),
  DVCD_OBS       BLOB SUB_TYPE TEXT,
  DVCD_IVAPORC   NUMERIC(15,2) DEFAULT 0,
  DVCD_IVAMONTO  NUMERIC(15,2) DEFAULT 0,
  DVCD_CONSUMO   NUMERIC(15,2) DEFAULT 0,
  DVCD_FOMP      NUMERIC(15,4) DEFAULT 0,
  DVCD_FOMM      NUMERIC(15,2) DEFAULT 0,
  DVCD_TOTAL     NUMERIC(15,2) DEFAULT 0,
  DVCD_ANULADO   CHAR(1) DEFAULT 'N',
  DVCD_TRANSMIT  CHAR(1) DEFAULT 'N',
  DVCD_MOTIVO    INTEGER,
  DVCD_TIVA      INTEGER,
  DVCD_LINORI    INTEGER,
  CONSTRAINT PK_DEVOLUCIONES_COMPRAS_DET PRIMARY KEY (DVCD_ID),
  CONSTRAINT FK_DVCD_DEVOLUCION FOREIGN KEY (DVCO_ID)
    REFERENCES DEVOLUCIONES_COMPRAS (DVCO_ID) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_DVCD_ARTICULO FOREIGN KEY (ARTI_COD) REFERENCES ARTICULO (ARTI_COD)
);

CREATE GENERATOR GEN_DEVOLUCIONES_COMPRAS;

CREATE GENERATOR GEN_DEVOLUCIONES_COMPRAS_DET;

-- ------------------------------------------------------------------ supplier quotations
-- COPR_VALIDEZ: days of validity.
CREATE TABLE COTIZACION_PROVEEDOR (
  COPR_ID           INTEGER     NOT NULL,
  COPR_NUMERO       VARCHAR(6)  NOT NULL,
  TERC_NIT          VARCHAR(20) NOT NULL,
  TIDO_COD          INTEGER DEFAULT 25 NOT NULL,
  PREF_PRE          VARCHAR(4)  NOT NULL,
  BODE_COD          VARCHAR(2)  NOT NULL,
  COPR_FECHA        DATE        NOT NULL,
  COPR_VALIDEZ      INTEGER DEFAULT 15,
  COPR_CONC         VARCHAR(60),
  COPR_OBS          BLOB SUB_TYPE TEXT,
  COPR_DTOPORC      NUMERIC(15,2) DEFAULT 0,
  COPR_DTOMONTO     NUMERIC(15,2) DEFAULT 0,
  COPR_ADICIONAL    NUMERIC(15,2) DEFAULT 0,
  COPR_IVAMONTO     NUMERIC(15,2) DEFAULT 0,
  COPR_EXTRA        NUMERIC(15,2) DEFAULT 0,
  COPR_TOTAL        NUMERIC(15,2) DEFAULT 0,
  COPR_IMPTOS       CHAR(1) DEFAULT 'N',
  COPR_ANULADO      CHAR(1) DEFAULT 'N',
  COPR_TRANSMIT     CHAR(1) DEFAULT 'N',
  COPR_NROCOPIA     INTEGER,
  NUMOK             CHAR(1) DEFAULT 'N',
  COPR_USUARIO      VARCHAR(10),
  COPR_ACTCOSPROV   CHAR(1) DEFAULT 'N',
  COPR_NEGOCIO      VARCHAR(8),
  COPR_TERMPAGO     VARCHAR(1024),
  TEEN_COD          INTEGER,
  COPR_CONDENTREGA  VARCHAR(255),
  CONSTRAINT PK_COTIZACION_PROVEEDOR PRIMARY KEY (COPR_ID),
  CONSTRAINT UQ_COTIZACION_PROVEEDOR_NUMERO UNIQUE (PREF_PRE, COPR_NUMERO),
  CONSTRAINT FK_COTIZACION_PROVEEDOR_TERC FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
CREATE INDEX IX_COTIZACION_PROVEEDOR_FECHA ON COTIZACION_PROVEEDOR (COPR_FECHA);

-- CPRD_ORDENADO, CPRD_REMISIONADO and CPRD_FACTURADO: base units taken by orders,
-- deliveries and invoices.
CREATE TABLE COTIZACIONES_PROVEEDOR_DET (
  CPRD_ID           INTEGER     NOT NULL,
  COPR_ID           INTEGER     NOT NULL,
  CPRD_ITEM         INTEGER     NOT NULL,
  ARTI_COD          VARCHAR(15) NOT NULL,
  BODE_COD          VARCHAR(2)  NOT NULL,
  CPRD_CANT         NUMERIC(15,8) DEFAULT 0,
  CPRD_UNIDAD       VARCHAR(8),
  CPRD_PRUNIT       NUMERIC(15,2) DEFAULT 0,
  CPRD_DTOPORC      NUMERIC(15,2) DEFAULT 0,
  CPRD_DTOMONTO     NUMERIC(15,2) DEFAULT 0,
  CPRD_FACTOR       NUMERIC(15,8) DEFAULT 1,
  CPRD_DESC         VARCHAR(60),
  CPRD_OBS          BLOB SUB_TYPE TEXT,
  CPRD_IVAPORC      NUMERIC(15,2) DEFAULT 0,
  CPRD_IVAMONTO     NUMERIC(15,2) DEFAULT 0,
  CPRD_CONSUMO      NUMERIC(15,2) DEFAULT 0,
  CPRD_CODBAR       VARCHAR(15),
  CPRD_FACTURADO    NUMERIC(15,8) DEFAULT 0,
  CPRD_ORDENADO     NUMERIC(15,8) DEFAULT 0,
  CPRD_REMISIONADO  NUMERIC(15,8) DEFAULT 0,
  CPRD_TOTAL        NUMERIC(15,2) DEFAULT 0,
  CPRD_ANULADO      CHAR(1) DEFAULT 'N',
  CPRD_TRANSMIT     CHAR(1) DEFAULT 'N',
  CPRD_CODPROV      VARCHAR(15),
  CONSTRAINT PK_COTIZACIONES_PROVEEDOR_DET PRIMARY KEY (CPRD_ID),
  CONSTRAINT FK_CPRD_COTIZACION FOREIGN KEY (COPR_ID)
    REFERENCES COTIZACION_PROVEEDOR (COPR_ID) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_CPRD_ARTICULO FOREIGN KEY (ARTI_COD) REFERENCES ARTICULO (ARTI_COD)
);

CREATE GENERATOR GEN_COTIZACION_PROVEEDOR;

CREATE GENERATOR GEN_COTIZACIONES_PROVEEDOR_DET;

-- ------------------------------------------------------------------ exceptions
-- A return that gives back more of an article than its invoice or delivery holds for
-- returns, or more value than what is left of its total (REVISE_DEVOLUCION).
CREATE EXCEPTION EX_COMPRAS_DEVUELTO_SUPERIOR 'La cantidad devuelta no puede ser superior a la facturada.';
CREATE EXCEPTION EX_COMPRAS_VALOR_DEVUELTO 'El valor devuelto no puede ser superior al total de @1 @2.';

CREATE EXCEPTION EX_PRESENTACION_EN_USO
  'La presentación @1 del artículo @2 está en uso en documentos de compra y no se puede eliminar ni cambiar.';

CREATE EXCEPTION EX_COMPRAS_REINTENTOS
  'No se pudo actualizar @1 @2 después de varios intentos. Intente grabar de nuevo.';

-- A new document of a manual series whose number another document of its type already has
-- (NUMERO_DOCUMENTO): "Factura de compra No. 0000000001 ya existe."
CREATE EXCEPTION EX_COMPRAS_NUMERO_USADO '@1 No. @2 ya existe.';

-- A save that takes from a source document more than it still has pending (CRUCE_LINEA,
-- REVISE_DEVOLUCION): "La orden 0000000001 ya fue facturada por otro usuario."
CREATE EXCEPTION EX_COMPRAS_PENDIENTE_TOMADO '@1 @2 ya fue @3 por otro usuario.';

-- A document another transaction holds while this one waits for it in turn (a true
-- deadlock met by BLOQUEE_DOCUMENTO): "La remisión 0000000001 está siendo modificada por
-- otro usuario. Vuelva a intentarlo."
CREATE EXCEPTION EX_DOCUMENTO_OCUPADO '@1 @2 está siendo modificada por otro usuario. Vuelva a intentarlo.';
