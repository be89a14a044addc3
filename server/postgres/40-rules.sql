-- The database's own rules on the product registration tables, as the
-- suite's triggers keep them: a product insert makes the product's
-- material row and stamps its creation (and its day, which the list
-- searches); an update stamps the alteration, logs every changed column in
-- ZEPRA.PARAMETRO_LOG and keeps the material's name and unit in step; a new
-- product of a company under approval starts pending; a delete takes the
-- product's material along. SYSDATE and USER are those of the writing
-- session. The list of logged columns is filled in by the installer
-- ({{...}} below), from the list the embedded engine's rules use.

-- Before the row is written: the creation stamps, then the material the
-- product's reference needs, and in a company that puts products under
-- approval (the session's company, UTILIZA_WORKFLOW_PRODUTOS = 1) the
-- material's release request that every sector must approve, pending.
CREATE OR REPLACE FUNCTION zepra_ven.produto$insere() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.data_criacao := COALESCE(NEW.data_criacao, zepra_ora.sysdate());
    NEW.usuario_criacao := COALESCE(NEW.usuario_criacao, zepra_ora.user_name());
    NEW.data_criacao_produto := date_trunc('day', NEW.data_criacao);
    NEW.data_alteracao_produto := date_trunc('day', NEW.data_alteracao);
    IF NEW.codigo_material IS NOT NULL THEN
        INSERT INTO zepra_mat.material (codigo_material, nome, descricao, tipo_material, codigo_unidade_medida,
               id_classificacao_fiscal, codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_identificacao,
               codigo_marca, ativo, data_criacao, usuario_criacao)
        SELECT NEW.codigo_material, NEW.descricao, NEW.descricao, 'P', NEW.codigo_unidade_medida,
               NEW.id_classificacao_fiscal, NEW.codigo_almoxarifado, NEW.codigo_familia, NEW.codigo_grupo,
               NEW.codigo_identificacao, NEW.codigo_marca, 1, zepra_ora.sysdate(), zepra_ora.user_name()
         WHERE NOT EXISTS (SELECT 1 FROM zepra_mat.material m WHERE m.codigo_material = NEW.codigo_material);
        INSERT INTO zepra_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data,
               descricao, tipo, usuario, id_motivo_bloqueio_material, situacao_aprovacao, usuario_aprovacao,
               data_aprovacao, setor_aprovacao, codigo_empresa)
        SELECT nextval('zepra_mat.sq_historico_bloqueio_material'), NEW.codigo_material, zepra_ora.sysdate(),
               'CADASTRO DE NOVO PRODUTO', 'D', zepra_ora.user_name(), NULL, 'P', NULL, NULL, 'A', pm.codigo_empresa
          FROM zepra_mat.parametro_materiais pm
         WHERE pm.codigo_empresa = zepra.pkg_zepra$get_empresa() AND pm.utiliza_workflow_produtos = 1
           AND NOT EXISTS (SELECT 1 FROM zepra_mat.historico_bloqueio_material h
                            WHERE h.codigo_material = NEW.codigo_material);
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS "produto$insere" ON zepra_ven.produto;
CREATE TRIGGER "produto$insere" BEFORE INSERT ON zepra_ven.produto
    FOR EACH ROW EXECUTE FUNCTION zepra_ven.produto$insere();

-- The logged columns that an update changes, as (column, old text, new
-- text), the values as Oracle converts them to text.
CREATE OR REPLACE FUNCTION zepra_ven.produto$alteracoes(antes zepra_ven.produto, depois zepra_ven.produto)
RETURNS TABLE (coluna text, anterior text, atual text)
LANGUAGE sql STABLE AS $$
    SELECT c, o, n FROM (VALUES {{PRODUTO_ALTERACOES}}) v(c, o, n) WHERE o IS DISTINCT FROM n
$$;

-- Before the row is written: a product already stamped at its creation
-- gets the alteration stamp when a logged column changes.
CREATE OR REPLACE FUNCTION zepra_ven.produto$altera() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.data_criacao IS NOT NULL AND OLD.usuario_criacao IS NOT NULL
       AND EXISTS (SELECT 1 FROM zepra_ven.produto$alteracoes(OLD, NEW)) THEN
        NEW.data_alteracao := zepra_ora.sysdate();
        NEW.usuario_alteracao := zepra_ora.user_name();
        NEW.data_alteracao_produto := date_trunc('day', NEW.data_alteracao);
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS "produto$altera" ON zepra_ven.produto;
CREATE TRIGGER "produto$altera" BEFORE UPDATE ON zepra_ven.produto
    FOR EACH ROW EXECUTE FUNCTION zepra_ven.produto$altera();

-- After the row is written: every changed logged column in
-- ZEPRA.PARAMETRO_LOG, and the material's name, unit and classification
-- in step with the product.
CREATE OR REPLACE FUNCTION zepra_ven.produto$registra() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.data_criacao IS NOT NULL AND OLD.usuario_criacao IS NOT NULL THEN
        INSERT INTO zepra.parametro_log (id_parametro_log, nome_tabela, nome_campo, chave_tabela, valor_anterior,
               valor_atual, usuario, data_alteracao)
        SELECT nextval('zepra.sq_parametro_log'), 'ZEPRA_VEN.PRODUTO', a.coluna, trunc(NEW.sequencial_produto)::text,
               a.anterior, a.atual, zepra_ora.user_name(), zepra_ora.sysdate()
          FROM zepra_ven.produto$alteracoes(OLD, NEW) a;
        UPDATE zepra_mat.material SET nome = NEW.descricao, descricao = NEW.descricao,
               codigo_unidade_medida = NEW.codigo_unidade_medida, id_classificacao_fiscal = NEW.id_classificacao_fiscal
         WHERE codigo_material = NEW.codigo_material;
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS "produto$registra" ON zepra_ven.produto;
CREATE TRIGGER "produto$registra" AFTER UPDATE ON zepra_ven.produto
    FOR EACH ROW EXECUTE FUNCTION zepra_ven.produto$registra();

-- A product's delete takes its material with it (the insert made it, as a
-- material of kind 'P') when no other product stands on the same
-- material. The references of both rows then remove their own rows in the
-- same statement, or refuse the whole delete while another record still
-- refers to one of them.
CREATE OR REPLACE FUNCTION zepra_ven.produto$exclui() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.codigo_material IS NOT NULL THEN
        DELETE FROM zepra_mat.material m
         WHERE m.codigo_material = OLD.codigo_material AND m.tipo_material = 'P'
           AND NOT EXISTS (SELECT 1 FROM zepra_ven.produto p WHERE p.codigo_material = OLD.codigo_material);
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS "produto$exclui" ON zepra_ven.produto;
CREATE TRIGGER "produto$exclui" AFTER DELETE ON zepra_ven.produto
    FOR EACH ROW EXECUTE FUNCTION zepra_ven.produto$exclui();
