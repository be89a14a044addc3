-- The suite's server packages as the module calls them: the session's
-- company, the permissions of the database user, the NLS set-up, the
-- translation of error messages, the accounting inconsistencies of a
-- failed posting, the invoice tax functions and the routines of the
-- product registration. A package routine SCHEMA.PACKAGE.NAME is the
-- function schema.package$name; a procedure returns void. State that
-- Oracle keeps in package variables is a setting of the session
-- (zepra.<package>.<variable>).

-- ---------------------------------------------------------- ZEPRA.PKG_ZEPRA

CREATE OR REPLACE FUNCTION zepra.pkg_zepra$get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.setting('zepra.pkg_zepra.empresa', '1')::numeric $$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra$set_empresa(codigo numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF codigo IS NULL THEN PERFORM zepra_ora.raise(20000, 'SET_EMPRESA: informe o código da empresa'); END IF;
    PERFORM set_config('zepra.pkg_zepra.empresa', codigo::text, false);
END
$$;

-- 1 when ZEPRA.PERMISSAO_USUARIO refuses the operation to the session's
-- database user, 0 otherwise (also when the user has no row).
CREATE OR REPLACE FUNCTION zepra.pkg_zepra$permissao(coluna text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    valor numeric;
BEGIN
    SELECT CASE coluna WHEN 'NO_INSERT' THEN no_insert WHEN 'NO_UPDATE' THEN no_update ELSE no_delete END
      INTO valor
      FROM zepra.permissao_usuario
     WHERE upper(usuario) = zepra_ora.user_name()
     LIMIT 1;
    RETURN CASE WHEN valor = 1 THEN 1 ELSE 0 END;
END
$$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra$get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra.pkg_zepra$permissao('NO_INSERT') $$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra$get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra.pkg_zepra$permissao('NO_UPDATE') $$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra$get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra.pkg_zepra$permissao('NO_DELETE') $$;

-- No effect on the formats (the engine sets them at connect); counted.
CREATE OR REPLACE FUNCTION zepra.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$
    SELECT set_config('zepra.set_nls_parameters.chamadas',
                      (zepra_ora.setting('zepra.set_nls_parameters.chamadas', '0')::integer + 1)::text, false);
    SELECT NULL::void;
$$;

-- ----------------------------------------------------------- ZEPRA.PKG_ERRO

-- The text of the first ZEPRA.MENSAGEM_ERRO row whose pattern the message
-- matches; otherwise the text of an application error ("ORA-20001: texto"
-- gives "texto", up to the end of its line); otherwise the message itself.
CREATE OR REPLACE FUNCTION zepra.pkg_erro$mensagem_erro(erro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    texto text;
BEGIN
    IF erro IS NULL OR erro = '' THEN RETURN NULL; END IF;
    SELECT m.mensagem INTO texto
      FROM zepra.mensagem_erro m
     WHERE erro LIKE m.padrao ESCAPE ''
     ORDER BY m.id_mensagem_erro
     LIMIT 1;
    IF FOUND THEN RETURN texto; END IF;
    IF erro ~ '^ORA-20[0-9]{3}: ' THEN RETURN NULLIF(split_part(substr(erro, 12), E'\n', 1), ''); END IF;
    RETURN erro;
END
$$;

-- --------------------------------- ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL

-- The session's queue of inconsistencies (a JSON array in a setting).
CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(
    empresa numeric, data timestamp, chave text, especie text, documento text, descricao text) RETURNS void
LANGUAGE sql AS $$
    SELECT set_config('zepra.pkg_inconsistencia_contabil.pendentes',
                      (zepra_ora.setting('zepra.pkg_inconsistencia_contabil.pendentes', '[]')::jsonb
                       || jsonb_build_array(jsonb_build_object('empresa', COALESCE(empresa, 0), 'data', data,
                                                                'chave', chave, 'especie', especie,
                                                                'documento', documento, 'descricao', descricao)))::text,
                      false);
    SELECT NULL::void;
$$;

-- The same with the date as the engine passes a date to a procedure: its
-- day number (days since 30/12/1899, the time as the fraction).
CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(
    empresa numeric, data numeric, chave text, especie text, documento text, descricao text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM zepra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(empresa, zepra_ora.as_date(data), chave, especie,
                                                                          documento, descricao);
END
$$;

-- Records the queued inconsistencies in the session's
-- ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO and empties the queue.
CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil$grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pg_temp.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT (i->>'empresa')::numeric, (i->>'data')::timestamp, NULLIF(i->>'chave', ''), NULLIF(i->>'especie', ''),
           NULLIF(i->>'documento', ''), NULLIF(i->>'descricao', '')
      FROM jsonb_array_elements(zepra_ora.setting('zepra.pkg_inconsistencia_contabil.pendentes', '[]')::jsonb)
           WITH ORDINALITY AS p(i, n)
     ORDER BY n;
    PERFORM set_config('zepra.pkg_inconsistencia_contabil.pendentes', '[]', false);
END
$$;

CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil$zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zepra.pkg_inconsistencia_contabil.pendentes', '[]', false);
    DELETE FROM pg_temp.inconsistencia_contabilizacao;
END
$$;

-- ------------------------------------------------------- other functions

-- The digits of the text; NULL when it has none.
CREATE OR REPLACE FUNCTION zepra.so_numero(texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(regexp_replace(texto, '[^0-9]', '', 'g'), '') $$;

-- 1 when the session's user may work for the company (a granted row of
-- ZEPRA.PERMISSAO_EMPRESA), else 0.
CREATE OR REPLACE FUNCTION zepra.permissao_empresa(empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM zepra.permissao_empresa p
                              WHERE upper(p.usuario) = zepra_ora.user_name() AND p.codigo_empresa = empresa
                                AND COALESCE(p.permissao, 1) = 1) THEN 1 ELSE 0 END
$$;

-- ---------------------------------------------- invoice tax functions

CREATE OR REPLACE FUNCTION zepra_mat.f_natureza_operacao(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT n.codigo_natureza_operacao FROM zepra_mat.nota_entrada n WHERE n.sequencial_nota_entrada = nota
$$;

CREATE OR REPLACE FUNCTION zepra_mat.natureza_devolucao(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_mat.f_natureza_operacao(nota) $$;

-- The sum of the items' VALOR_TOTAL taxed by ICMS, in cents.
CREATE OR REPLACE FUNCTION zepra_mat.f_base_icms(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(COALESCE(sum(COALESCE(i.valor_total, 0)) FILTER (WHERE COALESCE(i.icms, 0) > 0), 0), 2)
      FROM zepra_mat.item_entrada i WHERE i.sequencial_nota_entrada = nota
$$;

-- The sum of VALOR_TOTAL * ICMS / 100 of those items, in cents.
CREATE OR REPLACE FUNCTION zepra_mat.f_valor_icms(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(COALESCE(sum(COALESCE(i.valor_total, 0) * i.icms / 100) FILTER (WHERE COALESCE(i.icms, 0) > 0), 0), 2)
      FROM zepra_mat.item_entrada i WHERE i.sequencial_nota_entrada = nota
$$;

CREATE OR REPLACE FUNCTION zepra_mat.f_valor_ipi(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(COALESCE(sum(COALESCE(i.valor_ipi, 0)), 0), 2)
      FROM zepra_mat.item_entrada i WHERE i.sequencial_nota_entrada = nota
$$;

-- The highest ICMS rate of the items; 0 without items.
CREATE OR REPLACE FUNCTION zepra_mat.f_aliquota_icms(nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT GREATEST(COALESCE(max(COALESCE(i.icms, 0)), 0), 0)
      FROM zepra_mat.item_entrada i WHERE i.sequencial_nota_entrada = nota
$$;

-- ------------------------------------------------ product registration

-- A new revision row of the product's technical sheet: the highest
-- number plus one, dated today, its key from the sequence (sessions
-- revising other products never wait for each other).
CREATE OR REPLACE FUNCTION zepra_ven.pkg_produto$atualiza_numero_revisao_ft(produto numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF produto IS NULL THEN PERFORM zepra_ora.raise(20000, 'ATUALIZA_NUMERO_REVISAO_FT: informe o produto'); END IF;
    INSERT INTO zepra_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, numero_revisao, data_revisao)
    VALUES (nextval('zepra_pcp.sq_revisao_ficha_tecnica'), produto,
            (SELECT COALESCE(max(r.numero_revisao), 0) + 1 FROM zepra_pcp.revisao_ficha_tecnica r
              WHERE r.sequencial_produto = produto),
            zepra_ora.trunc(zepra_ora.sysdate()));
END
$$;

-- The sector that approves an unblock of the material: 'F' when only
-- fiscal changes wait for approval, 'P' when only technical-sheet
-- revisions do, 'A' otherwise (both, or none).
CREATE OR REPLACE FUNCTION zepra_mat.pkg_wf_historico_bloq_produto$retorna_setor_alteracao(material numeric) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    fiscais bigint;
    revisoes bigint;
BEGIN
    IF material IS NULL THEN RETURN NULL; END IF;
    SELECT count(1) INTO fiscais
      FROM zepra_ven.log_produto_fiscal l, zepra_ven.produto p
     WHERE p.sequencial_produto = l.sequencial_produto AND p.codigo_material = material
       AND COALESCE(l.situacao_aprovacao, 'A') = 'P';
    SELECT count(1) INTO revisoes
      FROM zepra_pcp.revisao_ficha_tecnica r, zepra_ven.produto p
     WHERE p.sequencial_produto = r.sequencial_produto AND p.codigo_material = material
       AND COALESCE(r.situacao_aprovacao, 'A') = 'P';
    IF fiscais > 0 AND revisoes = 0 THEN RETURN 'F'; END IF;
    IF revisoes > 0 AND fiscais = 0 THEN RETURN 'P'; END IF;
    RETURN 'A';
END
$$;

-- GERA_DIGITO_BARCODE(tipo, corpo): the GTIN mod-10 digit of the body,
-- weights 3 and 1 from its rightmost digit (tipo 8, 12, 13 or 14 is the
-- length of the whole code).
CREATE OR REPLACE FUNCTION zepra.gera_digito_barcode(tipo numeric, corpo text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    soma integer := 0;
    k integer;
    c text;
BEGIN
    IF tipo IS NULL OR corpo IS NULL OR corpo = '' THEN RETURN NULL; END IF;
    IF trunc(tipo) NOT IN (8, 12, 13, 14) OR length(corpo) <> trunc(tipo) - 1 THEN
        PERFORM zepra_ora.raise(20001, 'código de barras inválido para o padrão GTIN-' || trunc(tipo));
    END IF;
    FOR k IN 1..length(corpo) LOOP
        c := substr(corpo, length(corpo) - k + 1, 1);
        IF c !~ '^[0-9]$' THEN PERFORM zepra_ora.raise(20001, 'código de barras inválido: ' || corpo); END IF;
        soma := soma + c::integer * CASE WHEN k % 2 = 1 THEN 3 ELSE 1 END;
    END LOOP;
    RETURN ((10 - soma % 10) % 10)::text;
END
$$;

-- COPIAR(origem, descricao): a new sheet with the origin's header, items
-- (each copy under the copy of its parent), their colours and
-- substitutes, and the sheet's colours, units and processes.
CREATE OR REPLACE FUNCTION zepra_pcp.pkg_ficha_tecnica$copiar(origem numeric, descricao_nova text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    nova numeric;
    item record;
    novos jsonb := '{}';
BEGIN
    IF origem IS NULL THEN PERFORM zepra_ora.raise(20000, 'COPIAR: informe a ficha técnica de origem'); END IF;
    nova := nextval('zepra_pcp.sq_ficha_tecnica');
    INSERT INTO zepra_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida,
                                         fator, caminho_documento, id_cor)
    SELECT nova, nova, f.tipo, COALESCE(NULLIF(descricao_nova, ''), f.descricao), f.codigo_unidade_medida, f.fator,
           f.caminho_documento, f.id_cor
      FROM zepra_pcp.ficha_tecnica f WHERE f.id_ficha_tecnica = origem;
    IF NOT FOUND THEN PERFORM zepra_ora.raise(20000, 'COPIAR: ficha técnica de origem não encontrada'); END IF;
    -- Every item gets its new key first, then each copy points to the copy of its parent.
    FOR item IN SELECT i.id_ficha_tecnica_item FROM zepra_pcp.ficha_tecnica_item i
                 WHERE i.id_ficha_tecnica = origem ORDER BY i.id_ficha_tecnica_item LOOP
        novos := novos || jsonb_build_object(item.id_ficha_tecnica_item::text, nextval('zepra_pcp.sq_ficha_tecnica_item'));
    END LOOP;
    FOR item IN SELECT i.id_ficha_tecnica_item AS antigo, i.id_ficha_tecnica_item_pai AS pai
                  FROM zepra_pcp.ficha_tecnica_item i
                 WHERE i.id_ficha_tecnica = origem ORDER BY i.id_ficha_tecnica_item LOOP
        INSERT INTO zepra_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo,
               codigo_material, id_ficha_tecnica_componente, descricao, codigo_unidade_medida, id_cor, id_processo,
               quantidade, consumo_real, tipo_consumo_previsto, tipo_consumo_real, especie, tipo_embalagem, forma_consumo,
               alteracao_producao, gera_item_sub_op, sequencia)
        SELECT (novos->>item.antigo::text)::numeric, nova, (novos->>item.pai::text)::numeric, i.tipo, i.codigo_material,
               i.id_ficha_tecnica_componente, i.descricao, i.codigo_unidade_medida, i.id_cor, i.id_processo, i.quantidade,
               i.consumo_real, i.tipo_consumo_previsto, i.tipo_consumo_real, i.especie, i.tipo_embalagem, i.forma_consumo,
               i.alteracao_producao, i.gera_item_sub_op, i.sequencia
          FROM zepra_pcp.ficha_tecnica_item i WHERE i.id_ficha_tecnica_item = item.antigo;
        INSERT INTO zepra_pcp.ficha_tecnica_item_cor (id_ficha_tecnica_item_cor, id_ficha_tecnica_item, id_cor, codigo_material)
        SELECT nextval('zepra_pcp.sq_ficha_tecnica_item_cor'), (novos->>item.antigo::text)::numeric, c.id_cor, c.codigo_material
          FROM zepra_pcp.ficha_tecnica_item_cor c WHERE c.id_ficha_tecnica_item = item.antigo;
        INSERT INTO zepra_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, codigo_material)
        SELECT nextval('zepra_pcp.sq_ficha_tecnica_item_sub'), (novos->>item.antigo::text)::numeric, s.codigo_material
          FROM zepra_pcp.ficha_tecnica_item_sub s WHERE s.id_ficha_tecnica_item = item.antigo;
    END LOOP;
    INSERT INTO zepra_pcp.ficha_tecnica_cor (id_ficha_tecnica_cor, id_ficha_tecnica, id_cor)
    SELECT nextval('zepra_pcp.sq_ficha_tecnica_cor'), nova, c.id_cor
      FROM zepra_pcp.ficha_tecnica_cor c WHERE c.id_ficha_tecnica = origem;
    INSERT INTO zepra_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, codigo_unidade_medida, fator)
    SELECT nextval('zepra_pcp.sq_ficha_tecnica_unidade'), nova, u.codigo_unidade_medida, u.fator
      FROM zepra_pcp.ficha_tecnica_unidade u WHERE u.id_ficha_tecnica = origem;
    INSERT INTO zepra_pcp.ficha_tecnica_processo (id_ficha_tecnica_processo, id_ficha_tecnica, id_processo,
           agrupar_ordem_producao, agrupar_componente, agrupar_cor, exibir_materia_prima, ordem)
    SELECT nextval('zepra_pcp.sq_ficha_tecnica_processo'), nova, p.id_processo, p.agrupar_ordem_producao,
           p.agrupar_componente, p.agrupar_cor, p.exibir_materia_prima, p.ordem
      FROM zepra_pcp.ficha_tecnica_processo p WHERE p.id_ficha_tecnica = origem;
END
$$;
