import { useCallback, useState } from "react";
import { Loader2, MessagesSquare } from "lucide-react";
import { useSearchParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { Form } from "@/components/ui/form";
import { SignInDialog, useAuth } from "@/features/auth";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { useNavigate } from "@/router";
import { RequiredFieldStrip } from "./RequiredFieldStrip";
import { AdvancedFields, BasicFields, type CreateNewTarget } from "./StartInterviewFields";
import { parseOptionalId } from "./startInterviewForm";
import { useInterviewStart } from "./useInterviewStart";
import { useStartInterviewForm } from "./useStartInterviewForm";
import { useStartInterviewOptions } from "./useStartInterviewOptions";

/** The start form as a page of its own, for the phone layout of the web app. */
export function InterviewStartScreen() {
  const { t } = useTranslation();
  const [params] = useSearchParams();
  const { isAuthenticated } = useAuth();
  const navigate = useNavigate();
  const wide = useMediaQuery("(min-width: 768px)");
  const [signInOpen, setSignInOpen] = useState(false);
  const form = useStartInterviewForm(parseOptionalId(params.get("resumeId")));
  const options = useStartInterviewOptions(isAuthenticated);
  const beforeSend = useCallback(() => {
    if (isAuthenticated) return true;
    setSignInOpen(true);
    return false;
  }, [isAuthenticated]);
  const { submit, pending } = useInterviewStart({ form, options, replace: false, beforeSend });
  const createNew = useCallback((target: CreateNewTarget) => navigate(target), [navigate]);

  const { isSubmitting, isValid } = form.formState;
  const disabled = isSubmitting || pending || !isValid;
  const label = pending ? (
    <>
      <Loader2 className="animate-spin" aria-hidden="true" />
      {t("interview.startModal.creating")}
    </>
  ) : wide ? (
    t("interview.startModal.confirm")
  ) : (
    t("buttons.startInterview")
  );

  return (
    <section data-testid="interview-start-page" className="mx-auto w-full max-w-2xl px-4 pb-40 pt-6 md:px-8 md:pb-10">
      <header className="mb-5 flex items-center gap-3">
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-primary/10 text-primary">
          <MessagesSquare className="h-5 w-5" aria-hidden="true" />
        </span>
        <div className="min-w-0">
          <h1 className="text-xl font-semibold tracking-tight">{t("interview.startModal.title")}</h1>
          <p className="text-sm text-muted-foreground">{t("interview.startModal.description")}</p>
        </div>
      </header>
      <Form {...form}>
        <form data-interview-setup-form="" noValidate onSubmit={submit} className="flex flex-col gap-4">
          <Card>
            <CardContent className="flex flex-col gap-4 p-4 md:p-6">
              <BasicFields options={options} />
            </CardContent>
          </Card>
          <Card>
            <CardContent className="p-4 md:p-6">
              <AdvancedFields options={options} variant="page" onCreateNew={createNew} />
            </CardContent>
          </Card>
          {wide ? (
            <div className="flex justify-end">
              <Button type="submit" data-testid="start-submit" disabled={disabled}>
                {label}
              </Button>
            </div>
          ) : (
            <div
              data-interview-setup-footer=""
              className="fixed inset-x-0 bottom-0 z-40 flex flex-col gap-3 border-t bg-background/95 px-4 pb-[calc(0.75rem+env(safe-area-inset-bottom))] pt-3 backdrop-blur"
            >
              <RequiredFieldStrip control={form.control} valid={isValid} />
              <Button type="submit" data-testid="start-submit" disabled={disabled} className="h-11 w-full rounded-full">
                {label}
              </Button>
            </div>
          )}
        </form>
      </Form>
      <SignInDialog open={signInOpen && !isAuthenticated} onOpenChange={setSignInOpen} title={t("auth.loginRequired")} />
    </section>
  );
}
