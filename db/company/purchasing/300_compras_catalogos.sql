-- Company database, purchasing: the small catalogues the purchase documents name.
--
-- * TERMINOS_ENTREGA: delivery terms that orders, quotations and invoices refer to by
--   TEEN_COD (their "Cond. Entrega:" list); written by Tftermentrega, the delivery terms
--   window.
-- * TERMINOS_COMERCIO_INT: the international commercial terms (FOB, CIF, ...) offered as
--   delivery forms by the foreign-trade documents; no window writes it.
-- * DOCUMENTOS_ESTADO: states a purchase order can be put in (ORDC_ESTADO = DOES_ID);
--   DOES_ORD "S" marks the states offered for orders; no window writes it.
--
-- Conventions (as in 010_shell_tables.sql): flags "S"/"N" CHAR(1); text VARCHAR.
-- The rows of a new company are in 339_compras_demo.sql.

CREATE TABLE TERMINOS_ENTREGA (
  TEEN_ID   INTEGER NOT NULL,
  TEEN_NOM  VARCHAR(60),
  TEEN_OBS  VARCHAR(1024),
  CONSTRAINT PK_TERMINOS_ENTREGA PRIMARY KEY (TEEN_ID)
);

CREATE TABLE TERMINOS_COMERCIO_INT (
  TERM_COD  VARCHAR(3)  NOT NULL,
  TERM_NOM  VARCHAR(60),
  CONSTRAINT PK_TERMINOS_COMERCIO_INT PRIMARY KEY (TERM_COD)
);

CREATE TABLE DOCUMENTOS_ESTADO (
  DOES_ID      INTEGER NOT NULL,
  DOES_NOMBRE  VARCHAR(60),
  DOES_ORD     CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_DOCUMENTOS_ESTADO PRIMARY KEY (DOES_ID)
);
