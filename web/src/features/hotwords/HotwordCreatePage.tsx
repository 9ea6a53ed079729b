import { useEffect, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import { getHotwordGroupListQueryKey, useUpsertHotwordGroup } from "@/api/endpoints";
import { Button } from "@/components/ui/button";
import { useAuth } from "@/features/auth";
import { PageContainer, keepFromMe, pageCardClass } from "@/features/layout";
import { useSignInPrompt } from "@/features/records";
import { mergeClassNames } from "@/lib/utils";
import { useNavigate } from "@/router";
import { HotwordGroupNameField } from "./HotwordGroupNameField";
import { hotwordActionFailure } from "./hotwordFailure";

/** The phone layout's page for a new library; the service enforces the tier's library limit. */
export function HotwordCreatePage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const signIn = useSignInPrompt();
  const navigate = useNavigate();
  const { search } = useLocation();
  const queryClient = useQueryClient();
  const upsert = useUpsertHotwordGroup();
  const [name, setName] = useState("");
  const { show: showSignIn } = signIn;
  useEffect(() => {
    // Signed out, the prompt shows at once; it closes by itself after signing in.
    if (!isAuthenticated) showSignIn();
    // Only on arrival: signing out later is not a reason to ask again until a submit.
  }, []);

  const submit = () =>
    signIn.guard(async () => {
      const trimmed = name.trim();
      if (trimmed === "" || upsert.isPending) return;
      try {
        const reply = await upsert.mutateAsync({ group_name: trimmed });
        await queryClient.invalidateQueries({ queryKey: getHotwordGroupListQueryKey() });
        if (typeof reply?.id === "number") navigate(keepFromMe(search, `/hotwords/${reply.id}`), { replace: true });
      } catch (error) {
        toast.error(hotwordActionFailure(error, t));
      }
    });

  return (
    <PageContainer data-testid="hotword-create-page">
      <div className={mergeClassNames(pageCardClass, "flex flex-col gap-4 p-4")}>
        <div>
          <h1 className="text-lg font-semibold">{t("hotwords.dialog.createTitle")}</h1>
          <p className="text-sm text-muted-foreground">{t("hotwords.dialog.createDescription")}</p>
        </div>
        <HotwordGroupNameField value={name} onChange={setName} onSubmit={submit} />
      </div>
      <div className="fixed inset-x-0 bottom-0 border-t bg-background p-3 md:static md:mt-4 md:border-0 md:p-0">
        <Button className="w-full md:w-auto" disabled={name.trim() === "" || upsert.isPending} onClick={submit}>
          {upsert.isPending && <Loader2 className="animate-spin" aria-hidden="true" />}
          {t("hotwords.create")}
        </Button>
      </div>
      {signIn.dialog}
    </PageContainer>
  );
}

