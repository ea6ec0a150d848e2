-- The address of the map tiles the customer map page draws ({z}/{x}/{y}); empty: the page
-- shows the marker without tiles.

UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('FACTURACION', 'CLIENTES', 'URL TESELAS MAPA', '') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

COMMIT;
