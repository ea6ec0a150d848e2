-- Company database, application shell: settings, users and access rights, field
-- captions, branches, document types and numbering series, audit, annulment reasons,
-- instant messages, currencies and exchange rates, document notes, user procedures and
-- customer-relationship events.
--
-- Conventions: columns carry the four-letter prefix of their table; flags are "S"/"N"
-- (CHAR(1)); user codes are VARCHAR(10) stored upper case (see the triggers in
-- 020_shell_procedures.sql); text columns are VARCHAR so that values come back as
-- stored, without padding.
--
-- Tables, what they hold and who writes them:
-- * CONFIGURACION (settings), NOMBRES_CAMPOS (field captions), SUCURSALES (branches),
--   REVISION (schema revision date), MOTIVO_ANULACION (annulment reasons), TIPO_NOTADOC
--   (note types), ACCESO_USUARIO (access rights), PROCEDIMIENTOS_USUARIO (a company's own
--   queries): no window writes them; their rows come with the company (the demo rows in
--   090_shell_demo.sql and the settings each subsystem's files store). Tfdm reads
--   CONFIGURACION and NOMBRES_CAMPOS whole.
-- * USUARIO: the company's view of a user; Tfdmcnt writes the user's accounting year and
--   period.
-- * TIPO_DOCUMENTO, PREFIJOS, PREFIJOS_USUARIO: document types, numbering series and the
--   series a user may take; written by TFConsecut. Tfdm registers a default series
--   (fdm_numeracion.cpp), and the documents' triggers lock a series and advance its next
--   number (BLOQUEE_SERIE, NUMERO_DOCUMENTO, AVANCE_CONSECUTIVO).
-- * AUDITORIA: one row per operation on a document or master; written by the audit
--   triggers of the documents (AUDITE_COMPRA) and of masters such as ARTICULO, TERCEROS,
--   CLIENTES, MARCAS and REVISION_PRECIOS, by Tfdm (session entry and exit,
--   fdm_auditoria.cpp) and Tfconspedido; the annulment of documents (anulacion.cpp) and
--   of projects (negocios.cpp) add the reason to its row.
-- * MENSAJERIA: instant messages; written by Tfmensaje, marked read by Mensajeria.
-- * TIPOS_MONEDA, TASA_CAMBIO_MONEDA: currencies and their daily rates; written by
--   Tfmonedas and Tftasacambiodia.
-- * NOTAS_DOCUMENTO: notes on a document; written by Tfnvanotadoc.
-- * CRM_EVENTOS: customer-relationship events; Tfenviocorreo writes one per e-mail sent.

-- ------------------------------------------------------------------ settings
-- One value per (module, category, property), compared exactly by the program.
CREATE TABLE CONFIGURACION (
  CONF_MODULO     VARCHAR(20)  NOT NULL,
  CONF_CATEGORIA  VARCHAR(30)  NOT NULL,
  CONF_PROPIEDAD  VARCHAR(100) NOT NULL,
  CONF_VALOR      VARCHAR(100),
  CONSTRAINT PK_CONFIGURACION PRIMARY KEY (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)
);

-- ------------------------------------------------------------------ branches
-- SUCU_ID 0 stands for "no branch / every branch" in the tables that carry SUCU_ID and
-- has no row here.
CREATE TABLE SUCURSALES (
  SUCU_ID         INTEGER NOT NULL,
  SUCU_NOMBRE     VARCHAR(60),
  SUCU_DIRECCION  VARCHAR(60),
  SUCU_TELEFONOS  VARCHAR(60),
  -- ------------------------------------------------------------------ columns of others
  -- SUCU_CIERREINV: the branch's inventory lock date (documents dated on or before it are
  -- refused by the windows).
  SUCU_CIERREINV DATE,
  -- ------------------------------------------------------------------ masters
  SUCU_CIERREADM DATE,
  CONSTRAINT PK_SUCURSALES PRIMARY KEY (SUCU_ID)
);

-- ------------------------------------------------------------------ users
-- The company's view of a user: branch, vendor, cash box, accounting year and period,
-- phone and mail account. The name and administrator flag live in the general database.
CREATE TABLE USUARIO (
  USER_COD         VARCHAR(10) NOT NULL,
  USER_ANOCNT      VARCHAR(4),
  USER_PERCNT      INTEGER,
  SUCU_ID          INTEGER DEFAULT 0 NOT NULL,
  VEND_COD         INTEGER DEFAULT 0,
  CAJA_ID          INTEGER DEFAULT 0,
  USER_TEL         VARCHAR(40),
  USER_EMAIL       VARCHAR(100),
  USER_MAILSERVER  VARCHAR(100),
  USER_MAILUSER    VARCHAR(100),
  USER_MAILPASS    VARCHAR(100),
  CONSTRAINT PK_USUARIO PRIMARY KEY (USER_COD)
);

-- Access rights: (user, module, option) granted when ACUS_SI = "S" (exactly).
CREATE TABLE ACCESO_USUARIO (
  USER_COD     VARCHAR(10) NOT NULL,
  ACUS_MODULO  VARCHAR(20) NOT NULL,
  ACUS_OPCION  INTEGER     NOT NULL,
  ACUS_SI      CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_ACCESO_USUARIO PRIMARY KEY (USER_COD, ACUS_MODULO, ACUS_OPCION)
);

-- ------------------------------------------------------------------ field captions
-- Caption shown to users for a column name in error messages.
CREATE TABLE NOMBRES_CAMPOS (
  NOMBRE       VARCHAR(30) NOT NULL,
  DESCRIPCION  VARCHAR(50),
  CONSTRAINT PK_NOMBRES_CAMPOS PRIMARY KEY (NOMBRE)
);

-- ------------------------------------------------------------------ revision
-- Date of the database's schema revision, shown in the main window's status panel.
CREATE TABLE REVISION (
  REVI_FECHA    DATE NOT NULL,
  REVI_VERSION  VARCHAR(20),
  CONSTRAINT PK_REVISION PRIMARY KEY (REVI_FECHA)
);

-- ------------------------------------------------------------------ document types
-- TIDO_MODULO names the owning module ("COMPRAS", "INVENTARIO", ...); the flags tell
-- whether the kind touches inventory, receivables, payables, cash and banks.
CREATE TABLE TIPO_DOCUMENTO (
  TIDO_COD       INTEGER     NOT NULL,
  TIDO_NOMCORTO  VARCHAR(8)  NOT NULL,
  TIDO_NOMLARGO  VARCHAR(30) NOT NULL,
  TIDO_MODULO    VARCHAR(20),
  TIDO_INVE      CHAR(1) DEFAULT 'N',
  TIDO_CART      CHAR(1) DEFAULT 'N',
  TIDO_CXP       CHAR(1) DEFAULT 'N',
  TIDO_CAJA      CHAR(1) DEFAULT 'N',
  TIDO_BCOS      CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_TIPO_DOCUMENTO PRIMARY KEY (TIDO_COD)
);

-- Numbering series of a document type. PREF_ACTUAL is the next number, six digits; the
-- database advances it when document rows are inserted (procedure AVANCE_CONSECUTIVO).
-- "0000" is every type's default series.
CREATE TABLE PREFIJOS (
  TIDO_COD      INTEGER    NOT NULL,
  PREF_PRE      VARCHAR(4) NOT NULL,
  PREF_ACTUAL   VARCHAR(6) DEFAULT '000001' NOT NULL,
  PREF_AUTO     CHAR(1) DEFAULT 'N',
  PREF_IVAINC   CHAR(1) DEFAULT 'N',
  PREF_PROY     VARCHAR(4),
  PREF_CENTRO   VARCHAR(4),
  PREF_SUBC     VARCHAR(4),
  PREF_ACTIVO   CHAR(1) DEFAULT 'S',
  PREF_USUARIO  VARCHAR(10),
  TICO_COD      VARCHAR(3),
  SUCU_ID       INTEGER DEFAULT 0 NOT NULL,
  PREF_DEC1818  CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_PREFIJOS PRIMARY KEY (TIDO_COD, PREF_PRE),
  CONSTRAINT FK_PREFIJOS_TIPO FOREIGN KEY (TIDO_COD) REFERENCES TIPO_DOCUMENTO (TIDO_COD)
);

-- Users allowed to use a series (when the setting "FILTRAR PREFIJOS POR USUARIO" asks
-- for it). Deleting a series deletes its user rows.
CREATE TABLE PREFIJOS_USUARIO (
  TIDO_COD  INTEGER     NOT NULL,
  PREF_PRE  VARCHAR(4)  NOT NULL,
  USER_COD  VARCHAR(10) NOT NULL,
  CONSTRAINT PK_PREFIJOS_USUARIO PRIMARY KEY (TIDO_COD, PREF_PRE, USER_COD),
  CONSTRAINT FK_PREFIJOS_USUARIO_PREF FOREIGN KEY (TIDO_COD, PREF_PRE)
    REFERENCES PREFIJOS (TIDO_COD, PREF_PRE) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ audit
-- Reasons for annulling a document.
CREATE TABLE MOTIVO_ANULACION (
  MOAN_ID   INTEGER NOT NULL,
  MOAN_NOM  VARCHAR(60),
  CONSTRAINT PK_MOTIVO_ANULACION PRIMARY KEY (MOAN_ID)
);

-- One row per audited event: document type (or a three-digit event code), document id
-- (0 for non-documents), operation ("I", "U", "A", "D"), key of a non-document row,
-- reason typed by the user and reason code. Id, date, time and user are set by the
-- trigger AUDITORIA_BI. AUDI_MOTIVO is not a foreign key: a code may outlive its reason.
CREATE TABLE AUDITORIA (
  AUDI_ID       INTEGER NOT NULL,
  TIDO_COD      INTEGER NOT NULL,
  AUDI_IDDOC    INTEGER DEFAULT 0 NOT NULL,
  AUDI_OPER     CHAR(1) NOT NULL,
  AUDI_COD      VARCHAR(40),
  AUDI_RAZON    VARCHAR(255),
  AUDI_MOTIVO   INTEGER,
  AUDI_FECHA    DATE,
  AUDI_HORA     TIME,
  AUDI_USUARIO  VARCHAR(31),
  CONSTRAINT PK_AUDITORIA PRIMARY KEY (AUDI_ID)
);
-- A document's rows (the registration items of the prints, the annulment's reason) and a
-- non-document row's by its code (the masters' windows, the replication, the projects);
-- each read would otherwise take every row of its type.
CREATE INDEX IX_AUDITORIA_DOC ON AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER);
CREATE INDEX IX_AUDITORIA_TIPO_COD ON AUDITORIA (TIDO_COD, AUDI_COD);

CREATE GENERATOR GEN_AUDITORIA;

-- ------------------------------------------------------------------ instant messages
-- The program inserts id 0, the text, level, recipient and answered id; the trigger sets
-- id, author, date and time; marking a message read stamps MENS_FECLEIDO/MENS_HORALEIDO.
CREATE TABLE MENSAJERIA (
  MENS_ID         INTEGER NOT NULL,
  MENS_AUTOR      VARCHAR(10),
  MENS_MENSAJE    VARCHAR(255),
  MENS_FECHA      DATE,
  MENS_HORA       TIME,
  MENS_NIVEL      INTEGER DEFAULT 3,
  MENS_DESTINO    VARCHAR(10),
  MENS_LEIDO      CHAR(1) DEFAULT 'N',
  MENS_FECLEIDO   DATE,
  MENS_HORALEIDO  TIME,
  MENS_RESPUESTA  INTEGER DEFAULT 0,
  CONSTRAINT PK_MENSAJERIA PRIMARY KEY (MENS_ID)
);
CREATE INDEX IX_MENSAJERIA_DESTINO ON MENSAJERIA (MENS_DESTINO, MENS_LEIDO);
CREATE INDEX IX_MENSAJERIA_AUTOR ON MENSAJERIA (MENS_AUTOR);

CREATE GENERATOR GEN_MENSAJERIA;

-- ------------------------------------------------------------------ currencies
CREATE TABLE TIPOS_MONEDA (
  TIMO_COD     INTEGER NOT NULL,
  TIMO_NOMBRE  VARCHAR(60),
  CONSTRAINT PK_TIPOS_MONEDA PRIMARY KEY (TIMO_COD)
);

-- One rate per currency and day; TACA_ID is set by the trigger.
CREATE TABLE TASA_CAMBIO_MONEDA (
  TACA_ID     INTEGER NOT NULL,
  TACA_FECHA  DATE    NOT NULL,
  TIMO_COD    INTEGER NOT NULL,
  TACA_VALOR  NUMERIC(15,2),
  CONSTRAINT PK_TASA_CAMBIO_MONEDA PRIMARY KEY (TACA_ID),
  CONSTRAINT UQ_TASA_CAMBIO_MONEDA UNIQUE (TIMO_COD, TACA_FECHA),
  CONSTRAINT FK_TASA_CAMBIO_MONEDA FOREIGN KEY (TIMO_COD) REFERENCES TIPOS_MONEDA (TIMO_COD)
);

CREATE GENERATOR GEN_TASA_CAMBIO_MONEDA;

-- ------------------------------------------------------------------ document notes
-- Only types with TIND_INTERNO = "N" are offered to users.
CREATE TABLE TIPO_NOTADOC (
  TIND_ID       INTEGER NOT NULL,
  TIND_NOMBRE   VARCHAR(60),
  TIND_INTERNO  CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_TIPO_NOTADOC PRIMARY KEY (TIND_ID)
);

-- Notes of any document (type, id). NODO_ID comes from CAMBIE_IDNOTADOC; NODO_ARCHIVO
-- holds an attached PDF file.
CREATE TABLE NOTAS_DOCUMENTO (
  NODO_ID       INTEGER NOT NULL,
  TIDO_COD      INTEGER NOT NULL,
  NODO_IDDOC    INTEGER NOT NULL,
  NODO_TIPO     INTEGER,
  NODO_FECHA    DATE,
  NODO_USER     VARCHAR(10),
  NODO_RESUMEN  VARCHAR(60),
  NODO_TEXTO    BLOB SUB_TYPE TEXT,
  NODO_IMAGEN   VARCHAR(250),
  NODO_ARCHIVO  BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_NOTAS_DOCUMENTO PRIMARY KEY (NODO_ID),
  CONSTRAINT FK_NOTAS_DOCUMENTO_TIPO FOREIGN KEY (NODO_TIPO) REFERENCES TIPO_NOTADOC (TIND_ID)
);
CREATE INDEX IX_NOTAS_DOCUMENTO_DOC ON NOTAS_DOCUMENTO (TIDO_COD, NODO_IDDOC);

CREATE GENERATOR GEN_NOTAS_DOCUMENTO;

-- ------------------------------------------------------------------ user procedures
-- Selectable procedures a company adds for its own queries. Contract: the first two
-- inputs are the start and end dates as text "yyyy/mm/dd", then one text input per
-- non-empty PRUS_PARAMn caption, in order.
CREATE TABLE PROCEDIMIENTOS_USUARIO (
  PRUS_COD     INTEGER NOT NULL,
  PRUS_NOMBRE  VARCHAR(60),
  PRUS_SP      VARCHAR(250),
  PRUS_PARAM1  VARCHAR(60),
  PRUS_PARAM2  VARCHAR(60),
  PRUS_PARAM3  VARCHAR(60),
  PRUS_PARAM4  VARCHAR(60),
  PRUS_PARAM5  VARCHAR(60),
  PRUS_MODULO  VARCHAR(60),
  CONSTRAINT PK_PROCEDIMIENTOS_USUARIO PRIMARY KEY (PRUS_COD)
);

-- ------------------------------------------------------------------ relationship events
-- Customer-relationship events (an e-mail sent to a third party is type 906). CREV_ID
-- is set by the trigger; CRCL_NIT is the third party's tax id.
CREATE TABLE CRM_EVENTOS (
  CREV_ID         INTEGER NOT NULL,
  CREV_TIPO       INTEGER,
  CREV_ORIGEN     INTEGER DEFAULT 0,
  CREV_FECHA      DATE,
  CREV_HORA       TIME,
  CREV_MOTIVO     INTEGER,
  CREV_ASESOR     INTEGER,
  CREV_VALOR      NUMERIC(15,2) DEFAULT 0,
  CREV_EXPLICA    VARCHAR(255),
  CREV_OBS        BLOB SUB_TYPE TEXT,
  CREV_ACTIVIDAD  INTEGER DEFAULT 0,
  CRCL_NIT        VARCHAR(20),
  CREV_ANULADO    CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_CRM_EVENTOS PRIMARY KEY (CREV_ID)
);
CREATE INDEX IX_CRM_EVENTOS_NIT ON CRM_EVENTOS (CRCL_NIT);

CREATE GENERATOR GEN_CRM_EVENTOS;

-- ------------------------------------------------------------------ exceptions
CREATE EXCEPTION EX_CONSECUTIVO_AGOTADO
  'Se terminaron los consecutivos del prefijo @1 del tipo de documento @2, que llegan hasta 999999. Registre un nuevo prefijo para continuar.';
