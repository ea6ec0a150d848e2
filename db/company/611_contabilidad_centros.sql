-- Company database, accounting: what the cost-centre register keeps of a subcentre
-- besides its name, and the check of a project, centre and subcentre that accounting
-- lines name.

-- SUBC_DIST: the register's "Dist" flag ("S"/"N"). SUCU_ID: the branch whose documents
-- may use the subcentre, 0 for every branch. SUBC_ACTIVO "S": the subcentre may be used.
ALTER TABLE SUBCENTROS ADD SUBC_DIST CHAR(1) DEFAULT 'N';
ALTER TABLE SUBCENTROS ADD SUCU_ID INTEGER DEFAULT 0;
ALTER TABLE SUBCENTROS ADD SUBC_ACTIVO CHAR(1) DEFAULT 'S';

-- Rows stored before the columns existed take their defaults.
UPDATE SUBCENTROS SET SUBC_DIST = COALESCE(SUBC_DIST, 'N'), SUCU_ID = COALESCE(SUCU_ID, 0),
  SUBC_ACTIVO = COALESCE(SUBC_ACTIVO, 'S');
COMMIT;

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PROY_COD', 'Código del proyecto') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CENT_COD', 'Código del centro de costo') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('SUBC_COD', 'Código del subcentro') MATCHING (NOMBRE);
COMMIT;

SET TERM ^ ;

-- EXISTE_CENTRO (PROYECTO, CENTRO, SUBCENTRO) -> OK: "S" when the project's centre exists
-- and, when a subcentre is given, that subcentre of the centre exists and is in use
-- (SUBC_ACTIVO "S"); "N" otherwise.
CREATE OR ALTER PROCEDURE EXISTE_CENTRO (PROYECTO VARCHAR(20), CENTRO VARCHAR(20), SUBCENTRO VARCHAR(20))
RETURNS (OK CHAR(1))
AS
BEGIN
  OK = 'N';
  IF (EXISTS (SELECT 1 FROM CENTROS WHERE PROY_COD = :PROYECTO AND CENT_COD = :CENTRO)) THEN
  BEGIN
    IF (COALESCE(SUBCENTRO, '') = '') THEN
      OK = 'S';
    ELSE IF (EXISTS (SELECT 1 FROM SUBCENTROS WHERE PROY_COD = :PROYECTO AND CENT_COD = :CENTRO
                     AND SUBC_COD = :SUBCENTRO AND SUBC_ACTIVO = 'S')) THEN
      OK = 'S';
  END
  SUSPEND;
END^

SET TERM ; ^
COMMIT;
