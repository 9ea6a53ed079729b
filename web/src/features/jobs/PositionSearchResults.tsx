import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { JobCategory } from "./jobTaxonomy";
import type { PickerAction } from "./pickerState";
import { searchPositions } from "./positionSearch";
import { CustomRoleButton, EmptyLevel, PickerItem } from "./PickerParts";

export function PositionSearchResults({
  taxonomy,
  text,
  dispatch,
}: {
  taxonomy: readonly JobCategory[];
  text: string;
  dispatch: (action: PickerAction) => void;
}) {
  const { t } = useTranslation();
  const groups = useMemo(() => searchPositions(text, taxonomy), [text, taxonomy]);
  return (
    <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain p-1" data-testid="job-picker-results">
      <div className="px-3 pb-1 pt-2 text-xs font-semibold uppercase tracking-wide text-muted-foreground">
        {t("interview.jobSelector.searchResults")}
      </div>
      {groups.length === 0 && <EmptyLevel>{t("interview.jobSelector.noMatchingPositions")}</EmptyLevel>}
      {groups.map((group) => (
        <section key={group.key} aria-label={group.label} data-testid="job-picker-result-group" className="py-1">
          <div className="px-3 py-1 text-xs font-medium text-muted-foreground">{group.label}</div>
          {group.positions.map((position) => (
            <PickerItem
              key={position.id}
              data-testid={`job-position-${position.id}`}
              onClick={() =>
                dispatch({
                  type: "choosePosition",
                  categoryId: group.category.id,
                  subCategoryId: group.subCategory.id,
                  positionId: position.id,
                })
              }
            >
              {position.name}
            </PickerItem>
          ))}
        </section>
      ))}
      <div className="border-t px-1 pt-1">
        <CustomRoleButton onClick={() => dispatch({ type: "startCustom" })} className="w-full justify-start" />
      </div>
    </div>
  );
}
