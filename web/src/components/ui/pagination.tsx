import { ChevronLeft, ChevronRight } from "lucide-react";
import { Pagination as HeadlessPagination } from "react-headless-pagination";
import { mergeClassNames } from "@/lib/utils";
import { buttonVariants } from "./button";

export interface PaginationProps {
  /** Zero-based index of the current page. */
  currentPage: number;
  setCurrentPage: (page: number) => void;
  totalPages: number;
  className?: string;
}

const pageButtonClassName = "h-11 min-w-11 px-2 md:h-8 md:min-w-8";

export function Pagination({ currentPage, setCurrentPage, totalPages, className }: PaginationProps) {
  return (
    <nav aria-label="pagination" className={mergeClassNames("flex w-full justify-center", className)}>
      <HeadlessPagination
        currentPage={currentPage}
        setCurrentPage={setCurrentPage}
        totalPages={totalPages}
        edgePageCount={3}
        middlePagesSiblingCount={1}
        truncableText="..."
        truncableClassName="flex h-11 min-w-8 items-center justify-center text-sm text-muted-foreground md:h-8"
        className="flex max-w-full items-center gap-1"
      >
        <HeadlessPagination.PrevButton
          aria-label="Previous page"
          className={mergeClassNames(buttonVariants({ variant: "ghost", size: "icon" }), "md:h-8 md:w-8")}
        >
          <ChevronLeft />
        </HeadlessPagination.PrevButton>
        <ul className="flex flex-wrap items-center justify-center gap-1">
          <HeadlessPagination.PageButton
            as={<button type="button" />}
            className={pageButtonClassName}
            activeClassName={buttonVariants({ variant: "outline", size: "sm" })}
            inactiveClassName={buttonVariants({ variant: "ghost", size: "sm" })}
            renderExtraProps={(page) => ({ "aria-current": page === currentPage + 1 ? "page" : undefined })}
          />
        </ul>
        <HeadlessPagination.NextButton
          aria-label="Next page"
          className={mergeClassNames(buttonVariants({ variant: "ghost", size: "icon" }), "md:h-8 md:w-8")}
        >
          <ChevronRight />
        </HeadlessPagination.NextButton>
      </HeadlessPagination>
    </nav>
  );
}
