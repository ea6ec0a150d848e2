-- Company database, purchasing: pending-quantity runs, through which a purchase document
-- takes the still-pending lines of other documents of its supplier and records what it
-- took.
--
-- A run (id from CAMBIE_ID_CONS) is owned by one destination document, which names it
-- in its *_CONSOLIDA column:
-- * CONSOLIDE_FALTANTES: the run's source documents, in the order of CEFA_ITEM (0, 1,
--   2 ...); written by the captures that take pending lines (Tffactcomp, Tfremiprov and
--   Tfordencomp, with Tfdocxproveedor choosing the documents, through
--   purchasing/consolidacion.cpp); Tffactrutero, Tfcartcliente and Tfconscxpagar store
--   the documents they pick as a run (shell/consolide_filas.cpp for the last two), and
--   Tfruteros deletes one.
-- * CONSOLIDADO_FALTANTES: the run's pending lines; only procedures and triggers write
--   it: CONSOLIDE_PENDIENTES (320_compras_pendientes.sql) stores one row per source line
--   with a quantity still pending for the destination type, in the line's own unit
--   (COFA_CANT, COFA_UNIDAD, COFA_FACTOR), with the line's values the new document
--   copies, its item (COFA_ITEM, the order of the lines) and its row key (COFA_IDLIN).
--   When the destination is saved, its lines cross the run's rows (its triggers, with
--   the procedures of 320_compras_pendientes.sql): COFA_CANTCR holds the base units
--   crossed, COFA_IDDES the destination's id and COFA_OK "S"; the source line's taken
--   column rises by as much.
--   A document standing as origin of a row with COFA_CANTCR not 0 has fed another one.
--
-- A window deletes the rows of a run it replaces or abandons (consolidacion.cpp); the
-- rows of a saved destination stay (its record of what it took); deleting the
-- destination deletes them.

CREATE TABLE CONSOLIDE_FALTANTES (
  CEFA_ID       INTEGER NOT NULL,
  CEFA_ITEM     INTEGER NOT NULL,
  CEFA_TIPODES  INTEGER,
  CEFA_TIPOORI  INTEGER,
  CEFA_IDORI    INTEGER,
  CONSTRAINT PK_CONSOLIDE_FALTANTES PRIMARY KEY (CEFA_ID, CEFA_ITEM)
);
CREATE INDEX IX_CONSOLIDE_FALTANTES_ORI ON CONSOLIDE_FALTANTES (CEFA_TIPOORI, CEFA_IDORI);
CREATE INDEX IX_CONSOLIDE_FALTANTES_TIPO ON CONSOLIDE_FALTANTES (CEFA_ID, CEFA_TIPOORI);

-- COFA_CONS: the row's own key, from GEN_CONSOLIDADO_FALTANTES; within a run it follows
-- the order in which CONSOLIDE_PENDIENTES wrote the rows (source by source, item by item).
CREATE TABLE CONSOLIDADO_FALTANTES (
  COFA_CONS     INTEGER NOT NULL,
  COFA_ID       INTEGER NOT NULL,
  ARTI_COD      VARCHAR(15),
  COFA_CODBAR   VARCHAR(15),
  COFA_BODEGA   VARCHAR(2),
  COFA_CANT     NUMERIC(15,4) DEFAULT 0,
  COFA_UNIDAD   VARCHAR(8),
  COFA_FACTOR   NUMERIC(15,8),
  COFA_PRUNIT   NUMERIC(15,2),
  COFA_DTOITE   NUMERIC(15,4),
  COFA_DESCITE  VARCHAR(60),
  COFA_LOTE     VARCHAR(15),
  LOTE_VENCE    DATE,
  COFA_LISTA    INTEGER,
  CODE_OBSIT    BLOB SUB_TYPE TEXT,
  CODE_REF      VARCHAR(60),
  COFA_PEDIID   INTEGER,
  COFA_ITEM     INTEGER,
  COFA_TIPOORI  INTEGER,
  COFA_IDORI    INTEGER,
  COFA_TIPODES  INTEGER,
  COFA_IDDES    INTEGER DEFAULT 0,
  COFA_CANTCR   NUMERIC(15,8) DEFAULT 0,
  COFA_OK       CHAR(1) DEFAULT 'N',
  COFA_IDLIN    INTEGER,
  CONSTRAINT PK_CONSOLIDADO_FALTANTES PRIMARY KEY (COFA_CONS)
);
-- A run's rows (the crossing takes them by run, destination type and article; the windows
-- and deletions by run, which the same index starts with) and a source document's rows
-- (whether it fed another one). A destination's rows are read through its run (its
-- *_CONSOLIDA), so there is no index on COFA_IDDES: a crossing, which writes COFA_IDDES,
-- then changes no key.
CREATE INDEX IX_CONSOLIDADO_FALTANTES_ORI ON CONSOLIDADO_FALTANTES (COFA_TIPOORI, COFA_IDORI);
CREATE INDEX IX_CONSOLIDADO_FALTANTES_CRUCE ON CONSOLIDADO_FALTANTES (COFA_ID, COFA_TIPODES, ARTI_COD);

CREATE GENERATOR GEN_CONSOLIDACION;

CREATE GENERATOR GEN_CONSOLIDADO_FALTANTES;
