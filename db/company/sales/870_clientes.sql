-- Customers: the replication of a customer to the related companies and its settings.
--
-- The pending-replication journal is keyed by the replicated row's key; a customer's is
-- its tax id (up to 20 characters), so the key column holds 20.

-- A saved customer (third party and customer row) is written into the related companies
-- only with "SI".
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CARTERA', 'CLIENTES', 'REPLICAR CAMBIOS DE CLIENTES', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

COMMIT;
