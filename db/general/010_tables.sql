-- General database: the users of the suite, the companies and which users may enter
-- which company. Shared by every company database.

-- Users. USUA_COD is the database user name (stored upper case, as the engine reports
-- CURRENT_USER for unquoted names); USUA_ADMIN "S" grants every access right.
-- FECCON is the date of the user's current session (a user counts as connected when it
-- is today).
CREATE TABLE USUARIO (
  USUA_COD     VARCHAR(10) NOT NULL,
  USUA_NOMBRE  VARCHAR(60),
  USUA_ADMIN   CHAR(1) DEFAULT 'N',
  FECCON       DATE,
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD)
);

-- Companies: COMP_COD names the company's folder under "datos" and is the key the
-- launcher passes. The name, address, phones, header and logo head printed documents.
CREATE TABLE COMPANIA (
  COMP_COD         VARCHAR(10) NOT NULL,
  COM_NOMBRE       VARCHAR(80),
  COMP_NIT         VARCHAR(20),
  COMP_DIR         VARCHAR(140),
  COMP_TELS        VARCHAR(140),
  COMP_ENCABEZADO  VARCHAR(140),
  COMP_LOGO        BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_COMPANIA PRIMARY KEY (COMP_COD)
);

-- Users allowed to enter a company.
CREATE TABLE COMPANIA_USUARIO (
  COMP_COD  VARCHAR(10) NOT NULL,
  USUA_COD  VARCHAR(10) NOT NULL,
  CONSTRAINT PK_COMPANIA_USUARIO PRIMARY KEY (COMP_COD, USUA_COD),
  CONSTRAINT FK_COMPANIA_USUARIO_COMP FOREIGN KEY (COMP_COD)
    REFERENCES COMPANIA (COMP_COD) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_COMPANIA_USUARIO_USUA FOREIGN KEY (USUA_COD)
    REFERENCES USUARIO (USUA_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

SET TERM ^ ;

-- User codes are kept upper case whatever the client typed, so that they match the
-- user name the engine reports (CURRENT_USER) and the launcher's upper-cased code.
CREATE TRIGGER USUARIO_BIU FOR USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USUA_COD = UPPER(NEW.USUA_COD);
END^

CREATE TRIGGER COMPANIA_USUARIO_BIU FOR COMPANIA_USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USUA_COD = UPPER(NEW.USUA_COD);
END^

SET TERM ; ^
