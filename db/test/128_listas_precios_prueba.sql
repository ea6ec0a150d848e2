-- Test-only additions for the operations on whole price lists.

-- A table naming a price list through a foreign key without cascade, as a sales document
-- would: a list it names cannot be deleted.
CREATE TABLE LISTA_PRECIOS_EN_USO (
  LPEU_ID   INTEGER NOT NULL,
  LIPR_COD  INTEGER NOT NULL,
  CONSTRAINT PK_LISTA_PRECIOS_EN_USO PRIMARY KEY (LPEU_ID),
  CONSTRAINT FK_LISTA_PRECIOS_EN_USO FOREIGN KEY (LIPR_COD) REFERENCES LISTA_PRECIOS (LIPR_COD)
);

-- What the replication flags of kind 126 read while prices of list 977 are written: one
-- row per price written, with the number of companies whose flag was not "N".
CREATE TABLE BANDERAS_126_PRUEBA (
  BAPR_ACTIVAS  INTEGER
);
COMMIT;

SET TERM ^ ;
CREATE TRIGGER PRECIOS_BANDERAS_126_PRUEBA FOR PRECIOS_ARTICULO AFTER INSERT OR UPDATE
AS
BEGIN
  IF (NEW.LIPR_COD = 977) THEN
    INSERT INTO BANDERAS_126_PRUEBA (BAPR_ACTIVAS)
      SELECT COUNT(*) FROM REPLICACION_CONFIGURA WHERE REPC_TIPO = 126 AND REPC_REPLICA <> 'N';
END^
SET TERM ; ^
COMMIT;
