-- Company database, application shell: the catalogues that the numbering register
-- offers for a series (cost projects with their centres and subcentres, accounting
-- voucher types), with demo rows. The accounting subsystem owns these tables' use; they
-- are created here with the columns the shell reads.
--
-- Who writes them:
-- * PROYECTOS, CENTROS, SUBCENTROS: Tfcentros (projects, their centres and subcentres).
-- * TIPO_COMPROBANTE: no window writes it; its rows are the demo rows below.

-- ------------------------------------------------------------------ cost projects
CREATE TABLE PROYECTOS (
  PROY_COD     VARCHAR(4) NOT NULL,
  PROY_NOM     VARCHAR(60),
  CONSTRAINT PK_PROYECTOS PRIMARY KEY (PROY_COD)
);

-- Cost centres of a project.
CREATE TABLE CENTROS (
  PROY_COD     VARCHAR(4) NOT NULL,
  CENT_COD     VARCHAR(4) NOT NULL,
  CENT_NOM     VARCHAR(60),
  CONSTRAINT PK_CENTROS PRIMARY KEY (PROY_COD, CENT_COD),
  CONSTRAINT FK_CENTROS_PROY FOREIGN KEY (PROY_COD)
    REFERENCES PROYECTOS (PROY_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- Subcentres of a project's centre.
CREATE TABLE SUBCENTROS (
  PROY_COD     VARCHAR(4) NOT NULL,
  CENT_COD     VARCHAR(4) NOT NULL,
  SUBC_COD     VARCHAR(4) NOT NULL,
  SUBC_NOM     VARCHAR(60),
  -- SUBC_DIST: the register's "Dist" flag ("S"/"N"). SUCU_ID: the branch whose documents
  -- may use the subcentre, 0 for every branch. SUBC_ACTIVO "S": the subcentre may be used.
  SUBC_DIST CHAR(1) DEFAULT 'N',
  SUCU_ID INTEGER DEFAULT 0,
  SUBC_ACTIVO CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_SUBCENTROS PRIMARY KEY (PROY_COD, CENT_COD, SUBC_COD),
  CONSTRAINT FK_SUBCENTROS_CENT FOREIGN KEY (PROY_COD, CENT_COD)
    REFERENCES CENTROS (PROY_COD, CENT_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ voucher types
CREATE TABLE TIPO_COMPROBANTE (
  TICO_COD     VARCHAR(3) NOT NULL,
  TICO_NOM     VARCHAR(60),
  -- Print data of one accounting voucher: one row per voucher line (local lines in
  -- IMPR_COMPROBANTE, NIIF lines in IMPR_COMPROBANTE_NIIF, which is IMPR_COMPROBANTE with
  -- NIIF "S") by item, the header repeated,
  -- with the names of type, accounts, third parties, cost-centre levels and articles.
  -- TICO_FORMATO "S": the voucher type prints on its print format of type 1 (FTO); any
  -- other value through the voucher report. TIPO keeps the type code padded to 3.
  TICO_FORMATO CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_TIPO_COMPROBANTE PRIMARY KEY (TICO_COD)
);

-- ------------------------------------------------------------------ demo rows
UPDATE OR INSERT INTO PROYECTOS (PROY_COD, PROY_NOM) VALUES ('P1', 'Operación general') MATCHING (PROY_COD);

UPDATE OR INSERT INTO PROYECTOS (PROY_COD, PROY_NOM) VALUES ('P2', 'Ampliación bodega norte') MATCHING (PROY_COD);
UPDATE OR INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('P1', 'C1', 'Administración') MATCHING (PROY_COD, CENT_COD);
UPDATE OR INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('P1', 'C2', 'Comercial') MATCHING (PROY_COD, CENT_COD);
UPDATE OR INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('P2', 'C1', 'Obra civil') MATCHING (PROY_COD, CENT_COD);
UPDATE OR INSERT INTO SUBCENTROS (PROY_COD, CENT_COD, SUBC_COD, SUBC_NOM) VALUES ('P1', 'C1', 'S1', 'Gerencia') MATCHING (PROY_COD, CENT_COD, SUBC_COD);
UPDATE OR INSERT INTO SUBCENTROS (PROY_COD, CENT_COD, SUBC_COD, SUBC_NOM) VALUES ('P1', 'C2', 'S2', 'Ventas mostrador') MATCHING (PROY_COD, CENT_COD, SUBC_COD);
UPDATE OR INSERT INTO SUBCENTROS (PROY_COD, CENT_COD, SUBC_COD, SUBC_NOM) VALUES ('P1', 'C2', 'S3', 'Ventas institucionales') MATCHING (PROY_COD, CENT_COD, SUBC_COD);
UPDATE OR INSERT INTO SUBCENTROS (PROY_COD, CENT_COD, SUBC_COD, SUBC_NOM) VALUES ('P2', 'C1', 'S9', 'Estructura') MATCHING (PROY_COD, CENT_COD, SUBC_COD);
UPDATE OR INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('CC', 'Comprobante de compras') MATCHING (TICO_COD);
UPDATE OR INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('CE', 'Comprobante de egreso') MATCHING (TICO_COD);
UPDATE OR INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('ND', 'Nota débito') MATCHING (TICO_COD);
UPDATE OR INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('NC', 'Nota crédito') MATCHING (TICO_COD);

COMMIT;
