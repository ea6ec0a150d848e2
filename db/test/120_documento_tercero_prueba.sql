-- Test-only addition: a document table naming a third party as every document and
-- movement table does, through a foreign key without cascade, so that a third party
-- with documents cannot be deleted.
CREATE TABLE DOCUMENTO_TERCERO_PRUEBA (
  DOTP_ID   INTEGER     NOT NULL,
  TERC_NIT  VARCHAR(20) NOT NULL,
  CONSTRAINT PK_DOCUMENTO_TERCERO_PRUEBA PRIMARY KEY (DOTP_ID),
  CONSTRAINT FK_DOCUMENTO_TERCERO_PRUEBA FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
