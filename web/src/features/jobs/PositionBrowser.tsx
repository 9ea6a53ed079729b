import { useTranslation } from "react-i18next";
import type { JobCategory, JobSubCategory } from "./jobTaxonomy";
import type { PickerAction, PickerState } from "./pickerState";
import { CustomRoleButton, EmptyLevel, LevelHeader, PickerItem } from "./PickerParts";

export interface PositionBrowserProps {
  taxonomy: readonly JobCategory[];
  state: PickerState;
  dispatch: (action: PickerAction) => void;
}

function PositionGrid({
  category,
  subCategory,
  state,
  dispatch,
  columns,
}: {
  category: JobCategory;
  subCategory: JobSubCategory;
  state: PickerState;
  dispatch: PositionBrowserProps["dispatch"];
  columns: 1 | 2;
}) {
  return (
    <div className={columns === 2 ? "grid grid-cols-2 gap-0.5 p-1" : "flex flex-col gap-0.5 p-1"}>
      {subCategory.children.map((position) => (
        <PickerItem
          key={position.id}
          data-testid={`job-position-${position.id}`}
          selected={state.positionId === position.id && state.subCategoryId === subCategory.id}
          onClick={() =>
            dispatch({ type: "choosePosition", categoryId: category.id, subCategoryId: subCategory.id, positionId: position.id })
          }
        >
          {position.name}
        </PickerItem>
      ))}
    </div>
  );
}

/** From 640 px: categories on the left, the shown category's sub-categories and positions on the right. */
export function TwoColumnBrowser({ taxonomy, state, dispatch }: PositionBrowserProps) {
  const { t } = useTranslation();
  const shown = taxonomy.find((category) => category.id === state.categoryId) ?? taxonomy[0];
  return (
    <div className="flex min-h-0 flex-1" data-testid="job-picker-columns">
      <div className="flex w-[220px] shrink-0 flex-col border-r lg:w-[240px]">
        <div className="px-3 pb-1 pt-3 text-xs font-semibold uppercase tracking-wide text-muted-foreground">
          {t("interview.jobSelector.selectCategory")}
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain p-1">
          {taxonomy.map((category) => (
            <PickerItem
              key={category.id}
              data-testid={`job-category-${category.id}`}
              selected={category.id === shown?.id}
              onClick={() => dispatch({ type: "chooseCategory", categoryId: category.id })}
            >
              {category.name}
            </PickerItem>
          ))}
        </div>
      </div>
      <div className="flex min-w-0 flex-1 flex-col">
        {shown && (
          <>
            <LevelHeader title={shown.name} action={<CustomRoleButton onClick={() => dispatch({ type: "startCustom" })} />} />
            <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain">
              {shown.children.length === 0 && <EmptyLevel>{t("interview.jobSelector.noMatchingSubCategories")}</EmptyLevel>}
              {shown.children.map((subCategory) => (
                <section key={subCategory.id} aria-label={subCategory.name}>
                  <button
                    type="button"
                    data-testid={`job-subcategory-${subCategory.id}`}
                    aria-pressed={state.subCategoryId === subCategory.id}
                    onClick={() => dispatch({ type: "chooseSubCategory", subCategoryId: subCategory.id })}
                    className={
                      "sticky top-0 z-10 w-full border-b bg-popover/95 px-3 py-2 text-left text-xs font-semibold text-muted-foreground backdrop-blur " +
                      (state.subCategoryId === subCategory.id ? "text-primary" : "")
                    }
                  >
                    {subCategory.name}
                  </button>
                  <PositionGrid category={shown} subCategory={subCategory} state={state} dispatch={dispatch} columns={2} />
                </section>
              ))}
            </div>
          </>
        )}
      </div>
    </div>
  );
}

/** Below 640 px: one level at a time, with a way back up. */
export function DrillDownBrowser({ taxonomy, state, dispatch }: PositionBrowserProps) {
  const { t } = useTranslation();
  const category = taxonomy.find((entry) => entry.id === state.categoryId);
  const subCategory = category?.children.find((entry) => entry.id === state.subCategoryId);
  const custom = <CustomRoleButton onClick={() => dispatch({ type: "startCustom" })} />;

  if (category && subCategory) {
    return (
      <div className="flex min-h-0 flex-1 flex-col" data-testid="job-picker-level-positions">
        <LevelHeader title={subCategory.name} onBack={() => dispatch({ type: "backToSubCategories" })} action={custom} />
        <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain">
          {subCategory.children.length === 0 ? (
            <EmptyLevel>{t("interview.jobSelector.noMatchingPositions")}</EmptyLevel>
          ) : (
            <PositionGrid category={category} subCategory={subCategory} state={state} dispatch={dispatch} columns={1} />
          )}
        </div>
      </div>
    );
  }

  if (category) {
    return (
      <div className="flex min-h-0 flex-1 flex-col" data-testid="job-picker-level-subcategories">
        <LevelHeader title={category.name} onBack={() => dispatch({ type: "backToCategories" })} action={custom} />
        <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain p-1">
          {category.children.length === 0 && <EmptyLevel>{t("interview.jobSelector.noMatchingSubCategories")}</EmptyLevel>}
          {category.children.map((entry) => (
            <PickerItem
              key={entry.id}
              leads
              data-testid={`job-subcategory-${entry.id}`}
              onClick={() => dispatch({ type: "chooseSubCategory", subCategoryId: entry.id })}
            >
              {entry.name}
            </PickerItem>
          ))}
        </div>
      </div>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="job-picker-level-categories">
      <LevelHeader title={t("interview.jobSelector.selectCategory")} action={custom} />
      <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain p-1">
        {taxonomy.length === 0 && <EmptyLevel>{t("interview.jobSelector.noMatchingCategories")}</EmptyLevel>}
        {taxonomy.map((entry) => (
          <PickerItem
            key={entry.id}
            leads
            data-testid={`job-category-${entry.id}`}
            onClick={() => dispatch({ type: "chooseCategory", categoryId: entry.id })}
          >
            {entry.name}
          </PickerItem>
        ))}
      </div>
    </div>
  );
}
