-- Settings of the format-driven prints shared by the sales-side windows: amounts and
-- quantities that read 0 print nothing unless this says "SI".
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('FACTURACION', 'DOCUMENTOS', 'IMPRIMIR CANTIDADES Y PRECIOS EN CERO', 'NO')
MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);
COMMIT;
