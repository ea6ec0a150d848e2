-- Company database, projects: the sales projects (negotiations) that purchase and sales
-- documents name in their project column (FACO_NEGOCIO, REPR_NEGOCIO, ORDC_NEGOCIO,
-- DVCO_NEGOCIO, COPR_NEGOCIO ...).
--
-- The chronological report's procedure, which joins the projects, follows the table.
--
-- One row per project, keyed by its number (series "0000" of document type 162).
-- PRVT_NIT is the customer's tax id; GRVT_ID and LNVT_ID the commercial group and its
-- line; PRVT_MONEDA a currency (TIPOS_MONEDA); PRVT_PROY, PRVT_CENTRO and PRVT_SUBC the
-- project, centre and subcentre of the cost-centre tree; PRVT_USUARIO the user who created
-- or annulled it. The customers and the commercial groups come with their own tables,
-- which add their keys to this one.

CREATE TABLE PROYECTOS_VENTAS (
  PRVT_NUMERO    VARCHAR(8)  NOT NULL,
  PRVT_NIT       VARCHAR(20),
  PRVT_FECINI    DATE,
  GRVT_ID        VARCHAR(8)  NOT NULL,
  LNVT_ID        VARCHAR(8)  NOT NULL,
  PRVT_NOMBRE    VARCHAR(60),
  PRVT_OBS       BLOB SUB_TYPE TEXT,
  PRVT_MONEDA    INTEGER,
  PRVT_USUARIO   VARCHAR(10),
  PRVT_ANULADO   CHAR(1) DEFAULT 'N',
  PRVT_TRANSMIT  CHAR(1) DEFAULT 'N',
  PRVT_PROY      VARCHAR(4),
  PRVT_CENTRO    VARCHAR(4),
  PRVT_SUBC      VARCHAR(4),
  CONSTRAINT PK_PROYECTOS_VENTAS PRIMARY KEY (PRVT_NUMERO),
  CONSTRAINT FK_PROYECTOS_VENTAS_TERCERO FOREIGN KEY (PRVT_NIT) REFERENCES TERCEROS (TERC_NIT),
  CONSTRAINT FK_PROYECTOS_VENTAS_MONEDA FOREIGN KEY (PRVT_MONEDA) REFERENCES TIPOS_MONEDA (TIMO_COD)
);
CREATE INDEX IX_PROYECTOS_VENTAS_NIT ON PROYECTOS_VENTAS (PRVT_NIT);

SET TERM ^ ;

-- The chronological report: the documents of the kinds in KINDS (1 invoices, 2 supplier
-- deliveries, 4 returns, 8 orders, 16 quotations) dated FECINI to FECFIN by the date kind
-- TIPOFECHA ("D" the document date; "E" and "P" put orders on their arrival and payment
-- dates), of the supplier NIT ('' for all), with their header and line columns as
-- COMPROBANTES_CMP gives them (DETALLE, ANULADOS and SUCURSAL as there), ordered by date,
-- type, prefix, number and item. REFPROYECTO is the cost-centre position of the
-- document's project (project-centre-subcentre), empty when it names none.
CREATE OR ALTER PROCEDURE REP_COMPROBANTES_CMP (
  KINDS     INTEGER,
  DETALLE   CHAR(1),
  FECINI    DATE,
  FECFIN    DATE,
  PROVEEDOR VARCHAR(20),
  ANULADOS  CHAR(1),
  TIPOFECHA CHAR(1),
  SUCURSAL  INTEGER)
RETURNS (
  ID         INTEGER,
  PREF       VARCHAR(4),
  NUMERO     VARCHAR(6),
  FECHA      DATE,
  VENCE      DATE,
  CODBOD     VARCHAR(2),
  NOMBOD     VARCHAR(30),
  NIT        VARCHAR(20),
  NOMTERCERO VARCHAR(60),
  NUMPROV    VARCHAR(10),
  ORDEN      VARCHAR(30),
  COTIZACI   VARCHAR(30),
  REMISION   VARCHAR(30),
  ITEM       INTEGER,
  ARTICULO   VARCHAR(15),
  CODBAR     VARCHAR(15),
  ARTIDES    VARCHAR(35),
  CANT       NUMERIC(18,4),
  UNIDAD     VARCHAR(8),
  BODITEM    VARCHAR(2),
  LOTE       VARCHAR(15),
  REFERENCIA VARCHAR(60),
  PRECIO     NUMERIC(15,2),
  DTOPORCIT  NUMERIC(15,2),
  DTOMONTOIT NUMERIC(15,2),
  IVAPORCIT  NUMERIC(15,2),
  IVAMONTOIT NUMERIC(15,2),
  CONSUMOIT  NUMERIC(15,2),
  SUBTOTALIT NUMERIC(15,2),
  DTOPOR     NUMERIC(15,2),
  DTOMONTO   NUMERIC(15,2),
  ADICIONAL  NUMERIC(15,2),
  IVAMONTO   NUMERIC(15,2),
  RTFTEPOR   NUMERIC(15,2),
  RTFTEMONTO NUMERIC(15,2),
  RTIVAPOR   NUMERIC(15,2),
  RTIVAMONTO NUMERIC(15,2),
  RTICAPOR   NUMERIC(15,2),
  RTICAMONTO NUMERIC(15,2),
  EXTRA      NUMERIC(15,2),
  DTOFPOR    NUMERIC(15,2),
  DTOFMONTO  NUMERIC(15,2),
  TOTAL      NUMERIC(15,2),
  BASEIT     NUMERIC(15,2),
  RTCREE     NUMERIC(15,2),
  RTCREEM    NUMERIC(15,2),
  DTOFFECHA  DATE,
  ANULADO    CHAR(1),
  APROBADO   CHAR(1),
  NOMTIPO    VARCHAR(30),
  NEGOCIO    VARCHAR(10),
  REFPROYECTO VARCHAR(60))
AS
BEGIN
  FOR SELECT C.*, COALESCE(P.PRVT_PROY || '-' || P.PRVT_CENTRO || '-' || P.PRVT_SUBC, '')
        FROM COMPROBANTES_CMP(:KINDS, :DETALLE, :FECINI, :FECFIN, :TIPOFECHA, :PROVEEDOR, :ANULADOS, :SUCURSAL,
                              '0', 'zz', '0', 'zz', 'F') C
        LEFT JOIN PROYECTOS_VENTAS P ON P.PRVT_NUMERO = C.NEGOCIO
      INTO :ID, :PREF, :NUMERO, :FECHA, :VENCE, :CODBOD, :NOMBOD, :NIT, :NOMTERCERO, :NUMPROV,
           :ORDEN, :COTIZACI, :REMISION, :ITEM, :ARTICULO, :CODBAR, :ARTIDES, :CANT, :UNIDAD,
           :BODITEM, :LOTE, :REFERENCIA, :PRECIO, :DTOPORCIT, :DTOMONTOIT, :IVAPORCIT, :IVAMONTOIT,
           :CONSUMOIT, :SUBTOTALIT, :DTOPOR, :DTOMONTO, :ADICIONAL, :IVAMONTO, :RTFTEPOR,
           :RTFTEMONTO, :RTIVAPOR, :RTIVAMONTO, :RTICAPOR, :RTICAMONTO, :EXTRA, :DTOFPOR,
           :DTOFMONTO, :TOTAL, :BASEIT, :RTCREE, :RTCREEM, :DTOFFECHA, :ANULADO, :APROBADO,
           :NOMTIPO, :NEGOCIO, :REFPROYECTO
  DO
    SUSPEND;
END^

SET TERM ; ^
