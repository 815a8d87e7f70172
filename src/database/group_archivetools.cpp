#include "database/groups.h"

namespace zq::database {

// Procedures of copying a group of products.
Group groupArchiveTools()
{
    Group g;
    g.name = QStringLiteral("archivetools");
    g.functions = {
        // Sp_CopyItem(source group, target group, leading characters to drop
        // from the names, text to put in front of them, field list) copies
        // the products of a product group (class 4) into another group and
        // returns the ids of the product copies.
        // - Both groups must be product groups in use; the target may be
        //   neither the source nor one of its sub-groups.
        // - Copied: every node below the source that is in use (t_Item
        //   FDeleted = 0, and class-table FDel = 0 for products), sub-groups
        //   included, in the same shape under the target. Recycled nodes and
        //   whatever lies under a recycled group are left behind.
        // - Codes: a direct child of the source becomes target code + "." +
        //   its own last segment when that code is free in the class, else
        //   the next number after the highest numeric last segment under the
        //   target, as wide as its own segment; deeper nodes keep their code
        //   below their copied parent. A code still taken raises.
        // - Names: a product's copy drops the first p_ReplNameLength
        //   characters (a negative or null count drops none) and gets
        //   p_ReplNameNewBegChar in front; groups keep their names.
        // - Product rows: t_Item, the t_ICItem row (the base columns below
        //   plus the listed fields) and the product's colours. Barcodes, the
        //   in-store number, pictures and stock stay with the original, as
        //   they identify one product. Short codes and group paths are
        //   copied as they are; the caller refreshes them.
        // - p_SelfDefineFields: names separated by commas (empty entries
        //   ignored); each must be a product field of t_ItemDetail and a
        //   column of t_ICItem, else nothing is copied and it raises.
        // - New ids come from zq_NewItemID(). It runs inside the caller's
        //   transaction: any error leaves nothing copied.
        QStringLiteral(R"SQL(
create or replace function Sp_CopyItem(p_CopyItemID integer, p_PasteItemID integer, p_ReplNameLength integer,
                                       p_ReplNameNewBegChar varchar, p_SelfDefineFields varchar)
returns setof integer language plpgsql as $$
declare
  v_src varchar;
  v_dst varchar;
  v_drop integer := greatest(coalesce(p_ReplNameLength, 0), 0);
  v_front varchar := coalesce(p_ReplNameNewBegChar, '');
  v_field text;
  v_cols text := '';
  v_map jsonb := '{}'::jsonb;
  v_parent jsonb;
  r record;
  v_id integer;
  v_parent_id integer;
  v_code varchar;
  v_seg varchar;
  v_next bigint;
  v_name varchar;
begin
  select FNumber into v_src from t_Item
   where FItemID = p_CopyItemID and FItemClassID = 4 and FDetail = 0 and FDeleted = 0;
  if not found then raise exception '复制项目已经被删除！'; end if;
  select FNumber into v_dst from t_Item
   where FItemID = p_PasteItemID and FItemClassID = 4 and FDetail = 0 and FDeleted = 0;
  if not found then raise exception '粘贴的目标分类不存在！'; end if;
  if p_PasteItemID = p_CopyItemID or left(v_dst, length(v_src) + 1) = v_src || '.' then
    raise exception '不能把分类复制到它自己或它的下级分类中！';
  end if;

  for v_field in
    select trim(x) from unnest(string_to_array(coalesce(p_SelfDefineFields, ''), ',')) x where trim(x) <> ''
  loop
    if not exists (select 1 from t_ItemDetail d where d.FItemClassID = 4 and lower(d.FFieldName) = lower(v_field))
       or not exists (select 1 from pg_attribute a where a.attrelid = 't_icitem'::regclass and a.attnum > 0
                       and not a.attisdropped and a.attname = lower(v_field)) then
      raise exception '字段“%”不是商品档案的字段！', v_field;
    end if;
  end loop;

  select coalesce(string_agg(', ' || quote_ident(a.attname::text), '' order by a.attnum), '') into v_cols
    from pg_attribute a
   where a.attrelid = 't_icitem'::regclass and a.attnum > 0 and not a.attisdropped
     and (a.attname in ('fquicknum', 'fquicknum_wb', 'fmodel', 'fproductno', 'fsizeid', 'fpurprice',
                        'fpurprice_freight', 'fpjcost', 'fretailprice_1', 'finputer', 'fgroup1', 'fgroup2',
                        'fgroup3', 'funit', 'fmainunit', 'fexchange', 'funit1', 'fexchange1', 'funit2',
                        'fexchange2', 'fpp', 'fpuryear', 'fcategory')
          or a.attname in (select lower(trim(x)) from unnest(string_to_array(coalesce(p_SelfDefineFields, ''), ',')) x));

  for r in
    select i.FItemID, i.FNumber, i.FName, i.FParentID, i.FDetail, i.FSizeGroupID, i.FCateGory
      from t_Item i left join t_ICItem t on t.FItemID = i.FItemID
     where i.FItemClassID = 4 and i.FDeleted = 0 and left(i.FNumber, length(v_src) + 1) = v_src || '.'
       and (i.FDetail = 0 or coalesce(t.FDel, 0) = 0)
     order by length(i.FNumber) - length(replace(i.FNumber, '.', '')), i.FNumber
  loop
    if r.FParentID = p_CopyItemID then
      v_parent_id := p_PasteItemID;
      v_seg := regexp_replace(r.FNumber, '^.*\.', '');
      v_code := v_dst || '.' || v_seg;
      if exists (select 1 from t_Item x where x.FItemClassID = 4 and x.FNumber = v_code) then
        select coalesce(max(cast(s.seg as bigint)), 0) into v_next
          from (select substr(x.FNumber, length(v_dst) + 2) as seg from t_Item x
                 where x.FItemClassID = 4 and left(x.FNumber, length(v_dst) + 1) = v_dst || '.') s
         where s.seg ~ '^[0-9]{1,18}$';
        loop
          v_next := v_next + 1;
          v_code := v_dst || '.' || lpad(v_next::text, length(v_seg), '0');
          exit when not exists (select 1 from t_Item x where x.FItemClassID = 4 and x.FNumber = v_code);
        end loop;
      end if;
    else
      v_parent := v_map -> r.FParentID::text;
      -- Under a group that was not copied (recycled): left behind.
      continue when v_parent is null;
      v_parent_id := (v_parent ->> 'id')::integer;
      v_code := (v_parent ->> 'code') || substr(r.FNumber, length(v_parent ->> 'old') + 1);
      if exists (select 1 from t_Item x where x.FItemClassID = 4 and x.FNumber = v_code) then
        raise exception '代码“%”已经存在，复制失败！', v_code;
      end if;
    end if;

    v_id := zq_NewItemID();
    v_name := case when r.FDetail = 0 then r.FName
                   else v_front || substr(coalesce(r.FName, ''), v_drop + 1) end;
    if coalesce(v_name, '') = '' then
      raise exception '商品“%”复制后的名称为空，复制失败！', r.FNumber;
    end if;
    insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted,
                        FSizeGroupID, FEditTime, FCateGory)
    values (v_id, 4, v_code, v_name, v_parent_id, length(v_code) - length(replace(v_code, '.', '')),
            r.FDetail, 0, r.FSizeGroupID, localtimestamp(0), r.FCateGory);
    v_map := v_map || jsonb_build_object(r.FItemID::text,
                                         jsonb_build_object('id', v_id, 'code', v_code, 'old', r.FNumber));
    if r.FDetail <> 0 then
      execute format('insert into t_ICItem (FItemID, FNumber, FName, FParentID, FDel, FEditTime%1$s) '
                     'select $1, $2, $3, $4, 0, localtimestamp(0)%1$s from t_ICItem where FItemID = $5', v_cols)
        using v_id, v_code, v_name, v_parent_id, r.FItemID;
      insert into t_Color (FItemID, FNumber, FColor, FEditTime)
      select v_id, c.FNumber, c.FColor, localtimestamp(0) from t_Color c where c.FItemID = r.FItemID;
      return next v_id;
    end if;
  end loop;
end $$)SQL"),
    };
    return g;
}

}  // namespace zq::database
