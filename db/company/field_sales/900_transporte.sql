-- Company database, delivery masters: the small lists that describe a vehicle (types,
-- lines, brands, bodies, insurers), the vehicles keyed by their plate, the delivery
-- routes, the vehicle list the searches read (BUSQUEDA_VEHICULOS) and the removal of a
-- driver (BORRE_CONDUCTOR). Drivers have no table of their own: a driver is a third
-- party whose TERC_CONDUCTOR is "S" (masterdata/101_terceros.sql).
--
-- Keys and deletes: a vehicle names its owner, holder and driver (TERCEROS) and its type,
-- brand, line, body and insurer by foreign keys without cascade, and a route names its
-- vehicle the same way: a list entry, a third party or a vehicle in use cannot be
-- deleted. Plates are VARCHAR(10) wherever they are stored.
--
-- Who writes them: the small lists by their list windows over TListaVehiculo
-- (TIPO_VEHICULO Tftipovehi, VEHICULO_LINEA Tfvehilinea, VEHICULO_MARCA Tfvehimarca,
-- VEHICULO_CARROCERIA Tfvehicarroc, ASEGURADORA Tfasegura); VEHICULOS by Tfnvovehiculo
-- and Tfmodvehiculo (over TMarcoVehiculo), Tfvehiculos deleting one; RUTAS_ENTREGA by
-- Tfrutas.

-- ------------------------------------------------------------------ small lists
CREATE TABLE TIPO_VEHICULO (
  TIVH_COD  INTEGER     NOT NULL,
  TICH_NOM  VARCHAR(30),
  CONSTRAINT PK_TIPO_VEHICULO PRIMARY KEY (TIVH_COD)
);

CREATE TABLE VEHICULO_LINEA (
  VHLI_COD  VARCHAR(3)  NOT NULL,
  VHLI_NOM  VARCHAR(60),
  CONSTRAINT PK_VEHICULO_LINEA PRIMARY KEY (VHLI_COD)
);

CREATE TABLE VEHICULO_MARCA (
  VHMA_COD  VARCHAR(3)  NOT NULL,
  VHMA_NOM  VARCHAR(60),
  CONSTRAINT PK_VEHICULO_MARCA PRIMARY KEY (VHMA_COD)
);

CREATE TABLE VEHICULO_CARROCERIA (
  VHCA_ID   INTEGER     NOT NULL,
  VHCA_NOM  VARCHAR(60),
  CONSTRAINT PK_VEHICULO_CARROCERIA PRIMARY KEY (VHCA_ID)
);

CREATE TABLE ASEGURADORA (
  ASEG_NIT     VARCHAR(20) NOT NULL,
  ASEG_NOMBRE  VARCHAR(60),
  CONSTRAINT PK_ASEGURADORA PRIMARY KEY (ASEG_NIT)
);

-- ------------------------------------------------------------------ vehicles
-- VEHI_COD the plate; TERC_NIT the owner (required), VEHI_TENEDOR the holder and
-- VEHI_CONDUCTOR the usual driver (third parties). VEHI_NUMERO the internal number;
-- VEHI_PESOV the empty weight; VEHI_REGISTRONC the national cargo registration;
-- VEHI_REPOTENCIADO the year it was repowered to. The mandatory traffic insurance: its
-- date VEHI_FECSOAT, insurer VEHI_SOATASEG and policy VEHI_SOAT; VEHI_SEGCONTR and
-- VEHI_SEGEXTRA the expiry of the contractual and non-contractual insurances.
-- VEHI_ACTIVO "S" active, "N" inactive. VEHI_MARCA holds a brand code (VHMA_COD's width).
CREATE TABLE VEHICULOS (
  VEHI_COD           VARCHAR(10) NOT NULL,
  TERC_NIT           VARCHAR(20) NOT NULL,
  VEHI_NUMERO        VARCHAR(15),
  VEHI_TIPO          INTEGER,
  VEHI_MARCA         VARCHAR(3),
  VEHI_LINEA         VARCHAR(3),
  VEHI_MODELO        VARCHAR(30),
  VEHI_CAPACIDAD     INTEGER,
  VEHI_PESOV         NUMERIC(15,2),
  VEHI_REGISTRONC    VARCHAR(20),
  VEHI_CARROC        INTEGER,
  VEHI_REPOTENCIADO  VARCHAR(4),
  VEHI_COLOR         VARCHAR(60),
  VEHI_SERIE         VARCHAR(20),
  VEHI_TENEDOR       VARCHAR(20),
  VEHI_CONDUCTOR     VARCHAR(20),
  VEHI_FECSOAT       DATE,
  VEHI_SOATASEG      VARCHAR(20),
  VEHI_SOAT          VARCHAR(20),
  VEHI_SEGCONTR      DATE,
  VEHI_SEGEXTRA      DATE,
  VEHI_ACTIVO        CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_VEHICULOS PRIMARY KEY (VEHI_COD),
  CONSTRAINT FK_VEHICULOS_PROPIETARIO FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT),
  CONSTRAINT FK_VEHICULOS_TENEDOR FOREIGN KEY (VEHI_TENEDOR) REFERENCES TERCEROS (TERC_NIT),
  CONSTRAINT FK_VEHICULOS_CONDUCTOR FOREIGN KEY (VEHI_CONDUCTOR) REFERENCES TERCEROS (TERC_NIT),
  CONSTRAINT FK_VEHICULOS_TIPO FOREIGN KEY (VEHI_TIPO) REFERENCES TIPO_VEHICULO (TIVH_COD),
  CONSTRAINT FK_VEHICULOS_MARCA FOREIGN KEY (VEHI_MARCA) REFERENCES VEHICULO_MARCA (VHMA_COD),
  CONSTRAINT FK_VEHICULOS_LINEA FOREIGN KEY (VEHI_LINEA) REFERENCES VEHICULO_LINEA (VHLI_COD),
  CONSTRAINT FK_VEHICULOS_CARROCERIA FOREIGN KEY (VEHI_CARROC) REFERENCES VEHICULO_CARROCERIA (VHCA_ID),
  CONSTRAINT FK_VEHICULOS_ASEGURADORA FOREIGN KEY (VEHI_SOATASEG) REFERENCES ASEGURADORA (ASEG_NIT)
);
CREATE INDEX IX_VEHICULOS_PROPIETARIO ON VEHICULOS (TERC_NIT);
CREATE INDEX IX_VEHICULOS_NUMERO ON VEHICULOS (VEHI_NUMERO);

-- ------------------------------------------------------------------ delivery routes
CREATE TABLE RUTAS_ENTREGA (
  RUTA_ID   INTEGER     NOT NULL,
  RUTA_NOM  VARCHAR(60),
  VEHI_COD  VARCHAR(10),
  CONSTRAINT PK_RUTAS_ENTREGA PRIMARY KEY (RUTA_ID),
  CONSTRAINT FK_RUTAS_ENTREGA_VEHICULO FOREIGN KEY (VEHI_COD) REFERENCES VEHICULOS (VEHI_COD)
);

-- ------------------------------------------------------------------ the vehicle list
-- One row per vehicle: the owner's name, the type's name and the driver's name (NULL
-- where the vehicle names none or the row is gone).
CREATE VIEW BUSQUEDA_VEHICULOS (VEHI_COD, TERC_NIT, TERC_NOM, VEHI_NUMERO, TICH_NOM, VEHI_ACTIVO, VEHI_TIPO,
  CONDUCTOR) AS
SELECT V.VEHI_COD, V.TERC_NIT, P.TERC_NOM, V.VEHI_NUMERO, T.TICH_NOM, V.VEHI_ACTIVO, V.VEHI_TIPO, C.TERC_NOM
  FROM VEHICULOS V
  LEFT JOIN TERCEROS P ON P.TERC_NIT = V.TERC_NIT
  LEFT JOIN TIPO_VEHICULO T ON T.TIVH_COD = V.VEHI_TIPO
  LEFT JOIN TERCEROS C ON C.TERC_NIT = V.VEHI_CONDUCTOR;

SET TERM ^ ;

-- Empty codes become NULL, so that a foreign key never meets an empty text, and a
-- missing state is active (a client dataset sends every column, NULL for those the
-- window left alone).
CREATE TRIGGER VEHICULOS_BIU FOR VEHICULOS
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.VEHI_MARCA = NULLIF(NEW.VEHI_MARCA, '');
  NEW.VEHI_LINEA = NULLIF(NEW.VEHI_LINEA, '');
  NEW.VEHI_TENEDOR = NULLIF(NEW.VEHI_TENEDOR, '');
  NEW.VEHI_CONDUCTOR = NULLIF(NEW.VEHI_CONDUCTOR, '');
  NEW.VEHI_SOATASEG = NULLIF(NEW.VEHI_SOATASEG, '');
  IF (NEW.VEHI_ACTIVO IS NULL OR NEW.VEHI_ACTIVO = '') THEN
    NEW.VEHI_ACTIVO = 'S';
END^

CREATE TRIGGER RUTAS_ENTREGA_BIU FOR RUTAS_ENTREGA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.VEHI_COD = NULLIF(NEW.VEHI_COD, '');
END^

-- Removes a driver: a third party that is also a customer, a supplier or an employee
-- keeps its row and its role rows and stops being a driver; any other third party
-- flagged driver is deleted (refused by the foreign keys while a vehicle, a document or a
-- movement names it). A tax id that is no driver is left alone.
CREATE PROCEDURE BORRE_CONDUCTOR (NIT VARCHAR(20))
AS
BEGIN
  UPDATE TERCEROS SET TERC_CONDUCTOR = 'N'
   WHERE TERC_NIT = :NIT AND TERC_CONDUCTOR = 'S'
     AND (TERC_CLIE = 'S' OR TERC_PROV = 'S' OR TERC_EMPL = 'S');
  IF (ROW_COUNT = 0) THEN
    DELETE FROM TERCEROS WHERE TERC_NIT = :NIT AND TERC_CONDUCTOR = 'S';
END^

SET TERM ; ^

-- ------------------------------------------------------------------ captions
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TIVH_COD', 'Tipo de vehículo') MATCHING (NOMBRE);

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('VHLI_COD', 'Línea de vehículo') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('VHMA_COD', 'Marca de vehículo') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('VHCA_ID', 'Carrocería') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('ASEG_NIT', 'NIT de la aseguradora') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('VEHI_COD', 'Placa') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('RUTA_ID', 'Código de ruta') MATCHING (NOMBRE);

COMMIT;
